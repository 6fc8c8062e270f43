# The registration form.
quaxel_add_qtest(tst_registerdlg SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_registerdlg.cpp LIBS quaxel_map_window)
