# The about box; one case reads the staged program folder's licence files.
quaxel_add_qtest(tst_aboutdialog SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_aboutdialog.cpp LIBS quaxel_map_window)
add_dependencies(tst_aboutdialog quaxel_stage)
