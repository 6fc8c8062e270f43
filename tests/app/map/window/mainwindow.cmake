# Navigation between maps and the main window.
quaxel_add_qtest(tst_navigation SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_navigation.cpp
  LIBS quaxel_testmaphost quaxel_map_window quaxel_map_model)

quaxel_add_qtest(tst_mainwindow SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_mainwindow.cpp
  LIBS quaxel_map_window quaxel_map_model quaxel_kernel_accounts)
