# Printing the map: paging, tiles, settings, PDF output and the printing dialog.
quaxel_add_qtest(tst_printing SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_printing.cpp LIBS quaxel_map_window Qt6::PrintSupport)

# The print command of the main window, with the real kernel.
quaxel_add_qtest(tst_printcommand SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_printcommand.cpp
  LIBS quaxel_map_window quaxel_kernel_accounts)
