# The program under the English interface, with the translations of the staged program folder.
quaxel_add_qtest(tst_english SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_english.cpp
  LIBS quaxel_map_window quaxel_kernel_accounts quaxel_kernel_mib quaxel_events_core)
add_dependencies(tst_english quaxel_stage)
