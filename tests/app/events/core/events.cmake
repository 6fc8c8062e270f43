# The events core: event types, the event model, dispatch and the syslog sender.
quaxel_add_qtest(tst_eventtypeentry SOURCES tst_eventtypeentry.cpp LIBS quaxel_events_core)
quaxel_add_qtest(tst_eventtexts SOURCES tst_eventtexts.cpp LIBS quaxel_interfaces)
quaxel_add_qtest(tst_eventsmodel SOURCES tst_eventsmodel.cpp LIBS quaxel_events_core)
quaxel_add_qtest(tst_eventdispatch SOURCES tst_eventdispatch.cpp LIBS quaxel_events_core)
quaxel_add_qtest(tst_syslogsender SOURCES tst_syslogsender.cpp LIBS quaxel_events_core)
quaxel_add_fuzzer(fuzz_eventtexts SOURCES fuzz_eventtexts.cpp LIBS quaxel_events_core
  CORPUS "${CMAKE_CURRENT_SOURCE_DIR}/corpus/fuzz_eventtexts" RUNS 20000)
