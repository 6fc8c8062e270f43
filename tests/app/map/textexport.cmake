quaxel_add_qtest(tst_textexport SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_textexport.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TestMapHost.h ${CMAKE_CURRENT_LIST_DIR}/TestMapHost.cpp LIBS quaxel_map_window quaxel_map_model)
