quaxel_add_qtest(tst_emailaddress SOURCES tst_emailaddress.cpp LIBS quaxel_events_core)
quaxel_add_qtest(tst_mailsender SOURCES tst_mailsender.cpp ../FakeSmtp.h LIBS quaxel_events_core
  ENVIRONMENT "FAKE_SMTP_LIBRARY=$<TARGET_FILE:tst_fake_smtp>")
add_dependencies(tst_mailsender tst_fake_smtp)

quaxel_add_qtest(tst_maildelivery SOURCES tst_maildelivery.cpp LIBS quaxel_events_core)
add_dependencies(tst_maildelivery quaxel_smtp)
