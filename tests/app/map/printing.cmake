# Printing the map: paging, tiles, settings, PDF output and the printing dialog.
quaxel_add_qtest(tst_printing SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_printing.cpp LIBS quaxel_core)
