quaxel_add_qtest(tst_links SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_links.cpp LIBS quaxel_testmaphost quaxel_map_model)
quaxel_add_qtest(tst_linkdrawing SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_linkdrawing.cpp LIBS quaxel_testmaphost quaxel_map_model)
quaxel_add_qtest(tst_virtualobjects SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_virtualobjects.cpp LIBS quaxel_testmaphost quaxel_map_model)
