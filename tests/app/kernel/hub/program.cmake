# The kernel hub, the program's start and its main window.
set(QUAXEL_KERNEL_PLUGIN_DIR "${CMAKE_BINARY_DIR}/tests/kernel-plugins")
quaxel_add_module(tst_kernel_module FOLDER "${QUAXEL_KERNEL_PLUGIN_DIR}"
  SOURCES "${CMAKE_CURRENT_LIST_DIR}/plugins/KernelTestModule.cpp")
quaxel_add_module(tst_program_driver FOLDER "${QUAXEL_KERNEL_PLUGIN_DIR}"
  SOURCES "${CMAKE_CURRENT_LIST_DIR}/plugins/ProgramDriver.cpp" LIBS Qt6::Widgets)
set(kernel_env "QUAXEL_KERNEL_PLUGIN_DIR=${QUAXEL_KERNEL_PLUGIN_DIR}")

quaxel_add_qtest(tst_program SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_program.cpp
  LIBS quaxel_kernel_accounts quaxel_config_core ENVIRONMENT "${kernel_env}")
add_dependencies(tst_program quaxel quaxel_stage tst_kernel_module tst_program_driver)

quaxel_add_qtest(tst_kernel SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_kernel.cpp LIBS quaxel_kernel_hub quaxel_kernel_settings quaxel_kernel_accounts
  ENVIRONMENT "${kernel_env}")
add_dependencies(tst_kernel tst_kernel_module quaxel_stage)

