# Where and how wide windows come up.
quaxel_add_qtest(tst_windowgeometry SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_windowgeometry.cpp LIBS quaxel_map_window)
