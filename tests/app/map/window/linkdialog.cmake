quaxel_add_qtest(tst_linkdialog SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_linkdialog.cpp
  LIBS quaxel_map_window quaxel_map_model)
