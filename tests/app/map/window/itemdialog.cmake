quaxel_add_qtest(tst_itemdialog SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_itemdialog.cpp
  LIBS quaxel_testmaphost quaxel_map_window quaxel_map_model quaxel_kernel_mib)
