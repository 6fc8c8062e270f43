# Navigation between maps and the main window.
quaxel_add_qtest(tst_navigation SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_navigation.cpp
  ${map_test_host}
  LIBS quaxel_map_window quaxel_map_model)

quaxel_add_qtest(tst_mainwindow SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_mainwindow.cpp
  ${CMAKE_SOURCE_DIR}/tests/app/kernel/UserFileFixture.h LIBS quaxel_map_window quaxel_map_model quaxel_kernel_accounts)
target_include_directories(tst_mainwindow PRIVATE ${CMAKE_SOURCE_DIR}/tests/app/kernel)
