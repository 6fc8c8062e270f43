# The program under the English interface, with the translations of the staged program folder.
quaxel_add_qtest(tst_english SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_english.cpp
  ${CMAKE_SOURCE_DIR}/tests/app/kernel/UserFileFixture.h ${CMAKE_SOURCE_DIR}/tests/app/events/EventTestDoubles.h
  LIBS quaxel_map_window quaxel_kernel_accounts quaxel_kernel_mib quaxel_events_core)
target_include_directories(tst_english PRIVATE ${CMAKE_SOURCE_DIR}/tests/app/kernel ${CMAKE_SOURCE_DIR}/tests/app/events)
add_dependencies(tst_english quaxel_stage)
