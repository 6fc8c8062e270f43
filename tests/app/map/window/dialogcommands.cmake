# The main window's dialog commands; one case looks at the staged help page.
quaxel_add_qtest(tst_dialogcommands SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_dialogcommands.cpp
  LIBS quaxel_map_window quaxel_kernel_accounts)
add_dependencies(tst_dialogcommands quaxel_stage)
