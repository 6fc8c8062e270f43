// The sender thread with our real mail library, as the program runs them, against a real
// SMTP server on loopback.

#include "CEventsModel.h"
#include "CUserNotification_SendMail.h"
#include "EventTestDoubles.h"
#include "FakeSMIData.h"
#include "SignalLog.h"
#include "SmtpTestServer.h"
#include "TestPaths.h"

#include <QtTest>

// All tests share one server, which keeps every mail it received. Each test that counts mails
// therefore notes the number beforehand and compares the difference.
class TestMailDelivery : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void delivered_data();
    void delivered();
    void failureText();
    void fullQueueDropsEventMailsAndSaysHowMany();

private:
    MailingParams Params() const;
    // By default asks the program's own sender. The queue test passes its private one, because
    // numbers are counted per sender.
    static bool WaitDone(quint64 number, QString* error,
                         CUserNotification_SendMail* sender = CUserNotification_SendMail::Instance());

    SmtpTestServer m_server;
};

void TestMailDelivery::initTestCase()
{
    // The sender looks for the mail library under this folder, so it has to be set before the
    // first mail is sent.
    qputenv("QUAXEL_PROGRAM_DIR", TestPaths::StageDir().toLocal8Bit());
    QVERIFY(m_server.Start(TestPaths::Scratch() + QStringLiteral("/mail"), {}));
    QVERIFY(CreateMailThread());
}

void TestMailDelivery::cleanupTestCase()
{
    // Ends the thread before the test program leaves, as a QThread must not be destroyed while
    // running.
    CUserNotification_SendMail::Instance()->Stop();
}

MailingParams TestMailDelivery::Params() const
{
    MailingParams params;
    params.serverAddress = QStringLiteral("127.0.0.1");
    // Read from the running server, so initTestCase has to start it before any parameters are
    // made.
    params.port = m_server.Port();
    params.fromAddress = QStringLiteral("quaxel@example.org");
    params.toAddress = QStringLiteral("operator@example.org");
    return params;
}

bool TestMailDelivery::WaitDone(quint64 number, QString* error, CUserNotification_SendMail* sender)
{
    bool done = false;
    // Gives up after 30 seconds and returns false, so a lost mail fails the test and doesn't hang
    // it.
    QDeadlineTimer deadline(30000);
    while (!done && !deadline.hasExpired()) {
        QThread::msleep(20);
        sender->GetResult(number, &done, error);
    }
    return done;
}

void TestMailDelivery::delivered_data()
{
    QTest::addColumn<bool>("wantResult");
    // Both kinds must be delivered and reported as done; the flag says whether the sender keeps an
    // error text for the caller.
    QTest::newRow("test mail") << true;
    QTest::newRow("event mail") << false;
}

void TestMailDelivery::delivered()
{
    QFETCH(bool, wantResult);
    const QString subject = QStringLiteral("Уведомление от Quaxel.");
    const QString body = QStringLiteral("Связь с устройством потеряна.\nИсточник: 10.0.0.1");
    const qsizetype before = m_server.Messages().size();
    quint64 number = 0;
    CUserNotification_SendMail::Instance()->Enqueue(Params(), subject, body, &number, wantResult);
    // 0 is what a stopped sender hands out for a mail it refuses.
    QVERIFY(number != 0);
    QString error;
    QVERIFY(WaitDone(number, &error));
    QCOMPARE(error, QString());
    const QList<QJsonObject> messages = m_server.Messages();
    QCOMPARE(messages.size(), before + 1);
    QCOMPARE(messages.last().value("subject").toString(), subject);
    // SMTP ends lines with CR LF, so the single \n of the body arrives as \r\n.
    QCOMPARE(messages.last().value("body").toString(),
             QString(body).replace(QLatin1String("\n"), QLatin1String("\r\n")));
}

void TestMailDelivery::failureText()
{
    MailingParams params = Params();
    // A line break ends an SMTP command, so this address can't be part of one. The mail has to
    // finish with an error text.
    params.toAddress = QStringLiteral("operator@example.org\r\nDATA");
    quint64 number = 0;
    CUserNotification_SendMail::Instance()->Enqueue(params, QStringLiteral("s"), QStringLiteral("b"), &number, true);
    QString error;
    QVERIFY(WaitDone(number, &error));
    QVERIFY(!error.isEmpty());
}

void TestMailDelivery::fullQueueDropsEventMailsAndSaysHowMany()
{
    const QString linkDown = QStringLiteral("linkDown");
    const QString information = QStringLiteral("zelvaneQuaxelEventInformation");

    // Events whose type mails every event, through the real dispatch into a sender that
    // keeps at most four mails waiting.
    FakeSMIData smi;
    smi.SetResolveTable(
        {{linkDown, QStringLiteral("1.3.6.1.6.3.1.1.5.3")}, {information, QStringLiteral("1.3.6.1.4.1.32473.1.0.1")}});
    DispatchingKernel kernel;
    kernel.smiData = &smi;
    kernel.SetMailingGroups({{QStringLiteral("ops"), Params()}});
    RecordingEventSink log;
    CEventsModel model(&kernel, &log);
    // The kernel and the model need each other: the model takes the kernel when built, so the
    // kernel can learn of the model only afterwards.
    kernel.model = &model;
    model.RebuildTree(
        {{QStringLiteral("IF-MIB"), {linkDown}}, {QStringLiteral("ZELVANE-SOFTWARE-MIB"), {information}}});
    EventTypeProperties type{QString(), QString()};
    // Reads the current settings first, so that only the two mail fields differ when they are
    // written back.
    QVERIFY(model.GetEventTypeProperties(linkDown, &type));
    type.sendMail = true;
    type.mailingGroup = QStringLiteral("ops");
    model.SetEventTypeProperties(linkDown, &type);

    CUserNotification_SendMail sender(4);
    // Events now reach this small sender. The guard puts the program's sender back even when a
    // failed check returns early.
    IEventMailQueue::Register(&sender);
    auto restore = qScopeGuard([] { IEventMailQueue::Register(CUserNotification_SendMail::Instance()); });
    // As the events model does with the program's sender.
    connect(&sender, &CUserNotification_SendMail::MailsDropped, &model, &CEventsModel::OnMailsDropped);
    SignalLog dropped(&sender, &CUserNotification_SendMail::MailsDropped);
    sender.Start();
    const qsizetype before = m_server.Messages().size();
    QVERIFY(m_server.Hold(true));
    // Declared last, so it runs first on leaving: the server is let go before the local sender is
    // destroyed.
    auto release = qScopeGuard([this] { m_server.Hold(false); });
    kernel.RaiseEvent(linkDown, {}, 0, QHostAddress(), false);
    // Wait until the first mail has reached the server and so left the queue. Otherwise it could
    // still fill one of the four places and change the count below.
    QVERIFY(m_server.WaitHeld());

    // One mail is being sent, four wait, six are dropped; the operator's test mail still goes.
    for (int i = 0; i < 10; ++i)
        kernel.RaiseEvent(linkDown, {}, 0, QHostAddress(), false);
    quint64 testMail = 0;
    sender.Enqueue(Params(), QStringLiteral("test"), QString(), &testMail, true);
    // Dropped mails use up no number: the mail being sent has 1, the four waiting have 2 to 5, so
    // the test mail gets 6 although the queue is full.
    QCOMPARE(testMail, quint64(6));
    // One event before the loop and ten in it. A dropped mail doesn't keep its event out of the
    // log.
    QCOMPARE(log.LoggedEvents().size(), 11);
    QVERIFY(dropped.isEmpty());
    QVERIFY(m_server.Hold(false));

    // Once the backlog is down to half: one line in the log, with the count.
    QTRY_COMPARE_WITH_TIMEOUT(dropped.size(), 1, 20000);
    QCOMPARE(dropped.first().first().toULongLong(), quint64(6));
    // The eleven events plus the summary, which is itself logged as an information event.
    QTRY_COMPARE(log.LoggedEvents().size(), 12);
    const RecordingEventSink::Logged summary = log.LoggedEvents().last();
    QCOMPARE(summary.properties.identifier, information);
    QCOMPARE(summary.uid, quint64(0));
    // The text is in element 1 because the information type's template is $1.
    QVERIFY2(summary.parameters.value(1).toString().startsWith(
                 QStringLiteral("Не отправлено писем-уведомлений из-за переполнения очереди: 6. ")),
             qPrintable(summary.parameters.value(1).toString()));

    // Every mail that was queued arrives, none of the dropped ones; no second summary.
    QString error;
    QVERIFY(WaitDone(testMail, &error, &sender));
    QCOMPARE(error, QString());
    // The first mail, the four that waited and the test mail make 6.
    QCOMPARE(m_server.Messages().size() - before, 6);
    QCOMPARE(m_server.Messages().last().value("subject").toString(), QStringLiteral("test"));
    QCOMPARE(dropped.size(), 1);
    sender.Stop();
}

QTEST_GUILESS_MAIN(TestMailDelivery)
#include "tst_maildelivery.moc"
