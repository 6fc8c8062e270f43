quaxel_add_qtest(tst_itemdialog SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_itemdialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DialogHostWindow.h ${CMAKE_CURRENT_LIST_DIR}/TestMapHost.h
  ${CMAKE_CURRENT_LIST_DIR}/TestMapHost.cpp LIBS quaxel_map_window quaxel_map_model quaxel_kernel_mib)
