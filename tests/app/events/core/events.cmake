# The events core: event types, the event model, dispatch and the syslog sender.
quaxel_add_qtest(tst_eventtypeentry SOURCES tst_eventtypeentry.cpp LIBS quaxel_events_core)
quaxel_add_qtest(tst_eventtexts SOURCES tst_eventtexts.cpp LIBS quaxel_interfaces)
quaxel_add_qtest(tst_eventsmodel SOURCES tst_eventsmodel.cpp LIBS quaxel_events_core)
quaxel_add_qtest(tst_eventdispatch SOURCES tst_eventdispatch.cpp LIBS quaxel_events_core)
quaxel_add_qtest(tst_syslogsender SOURCES tst_syslogsender.cpp LIBS quaxel_events_core)
quaxel_add_fuzzer(fuzz_eventtexts SOURCES fuzz_eventtexts.cpp LIBS quaxel_events_core
  CORPUS "${CMAKE_CURRENT_SOURCE_DIR}/corpus/fuzz_eventtexts" RUNS 20000)
# The program's English translation, for the built-in templates of a configuration made in
# another language.
qt_add_lrelease(tst_eventsmodel TS_FILES "${CMAKE_SOURCE_DIR}/resources/translations/quaxel_en.ts"
  NO_GLOBAL_TARGET QM_FILES_OUTPUT_VARIABLE eventsmodel_english_qm OPTIONS -silent)
set_property(TEST tst_eventsmodel APPEND PROPERTY ENVIRONMENT "ENGLISH_QM=${eventsmodel_english_qm}")
