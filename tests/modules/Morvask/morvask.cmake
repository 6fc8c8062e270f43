# The Morvask module's sources as a library for the tests, which assemble real services
# of the core around them.
add_library(morvask_testable STATIC ${MORVASK_SOURCES})
target_link_libraries(morvask_testable PUBLIC quaxel_interfaces)
target_include_directories(morvask_testable PUBLIC "${CMAKE_SOURCE_DIR}/modules/Morvask"
  "${CMAKE_CURRENT_BINARY_DIR}/morvask_testable_autogen/include")

function(quaxel_morvask_test name)
  quaxel_add_qtest(${name} SOURCES ${name}.cpp MorvaskFixture.h LIBS morvask_testable quaxel_core ${ARGN})
  target_include_directories(${name} PRIVATE "${CMAKE_SOURCE_DIR}/tests/app/kernel")
endfunction()

quaxel_morvask_test(tst_morvaskmodels)
quaxel_morvask_test(tst_morvaskdelegate)
quaxel_morvask_test(tst_morvaskexport)
quaxel_morvask_test(tst_morvaskdialog)
quaxel_morvask_test(tst_morvasklive LABELS snmp)

# The plug-in as the host loads it.
quaxel_add_qtest(tst_morvaskmodule SOURCES tst_morvaskmodule.cpp LIBS quaxel_core
  ENVIRONMENT "MORVASK_LIBRARY=$<TARGET_FILE:Morvask>")
add_dependencies(tst_morvaskmodule Morvask)
