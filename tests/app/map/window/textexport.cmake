quaxel_add_qtest(tst_textexport SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_textexport.cpp
  ${map_test_host} LIBS quaxel_map_window quaxel_map_model)
