# The event dialogs: event type and priority properties, the name picker, syslog settings.
quaxel_add_qtest(tst_eventtypedialog SOURCES tst_eventtypedialog.cpp LIBS quaxel_events_dialogs quaxel_events_core)
quaxel_add_qtest(tst_eventprioritydialog SOURCES tst_eventprioritydialog.cpp LIBS quaxel_events_dialogs quaxel_events_core)
quaxel_add_qtest(tst_syslogdialog SOURCES tst_syslogdialog.cpp LIBS quaxel_events_dialogs quaxel_kernel_settings)
