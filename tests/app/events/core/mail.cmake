quaxel_add_qtest(tst_emailaddress SOURCES tst_emailaddress.cpp LIBS quaxel_events_core)
quaxel_add_qtest(tst_mailsender SOURCES tst_mailsender.cpp ../FakeSmtp.h LIBS quaxel_events_core
  ENVIRONMENT "FAKE_SMTP_LIBRARY=$<TARGET_FILE:tst_fake_smtp>")
add_dependencies(tst_mailsender tst_fake_smtp)

quaxel_add_qtest(tst_maildelivery
  SOURCES tst_maildelivery.cpp ../EventTestDoubles.h
    "${CMAKE_SOURCE_DIR}/tests/platform/smtp/SmtpTestServer.h"
    "${CMAKE_SOURCE_DIR}/tests/platform/smtp/SmtpTestServer.cpp"
  LIBS quaxel_events_core)
target_include_directories(tst_maildelivery PRIVATE "${CMAKE_SOURCE_DIR}/tests/platform/smtp")
add_dependencies(tst_maildelivery quaxel_smtp)
