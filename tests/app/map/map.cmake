set(map_test_host ${CMAKE_CURRENT_LIST_DIR}/TestMapHost.h ${CMAKE_CURRENT_LIST_DIR}/TestMapHost.cpp)
quaxel_add_qtest(tst_mapitem SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_mapitem.cpp ${map_test_host} LIBS quaxel_core)
quaxel_add_qtest(tst_itempicture SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_itempicture.cpp ${map_test_host} LIBS quaxel_core)
quaxel_add_qtest(tst_scene SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_scene.cpp ${map_test_host} LIBS quaxel_core)
