quaxel_add_qtest(tst_linkdialog SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_linkdialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DialogHostWindow.h LIBS quaxel_map_window quaxel_map_model)
