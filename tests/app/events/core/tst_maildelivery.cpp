// The sender thread with our real mail library, as the program runs them, against a real
// SMTP server on loopback.

#include "CUserNotification_SendMail.h"
#include "SmtpTestServer.h"
#include "TestPaths.h"

#include <QtTest>

class TestMailDelivery : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void delivered_data();
    void delivered();
    void failureText();

private:
    MailingParams Params() const;
    static bool WaitDone(quint64 number, QString* error);

    SmtpTestServer m_server;
};

void TestMailDelivery::initTestCase()
{
    qputenv("QUAXEL_PROGRAM_DIR", TestPaths::StageDir().toLocal8Bit());
    QVERIFY(m_server.Start(TestPaths::Scratch() + QStringLiteral("/mail"), {}));
    QVERIFY(CreateMailThread());
}

void TestMailDelivery::cleanupTestCase()
{
    CUserNotification_SendMail::Instance()->Stop();
}

MailingParams TestMailDelivery::Params() const
{
    MailingParams params;
    params.serverAddress = QStringLiteral("127.0.0.1");
    params.port = m_server.Port();
    params.fromAddress = QStringLiteral("quaxel@example.org");
    params.toAddress = QStringLiteral("operator@example.org");
    return params;
}

bool TestMailDelivery::WaitDone(quint64 number, QString* error)
{
    bool done = false;
    QDeadlineTimer deadline(30000);
    while (!done && !deadline.hasExpired()) {
        QThread::msleep(20);
        CUserNotification_SendMail::Instance()->GetResult(number, &done, error);
    }
    return done;
}

void TestMailDelivery::delivered_data()
{
    QTest::addColumn<bool>("wantResult");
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
    QVERIFY(number != 0);
    QString error;
    QVERIFY(WaitDone(number, &error));
    QCOMPARE(error, QString());
    const QList<QJsonObject> messages = m_server.Messages();
    QCOMPARE(messages.size(), before + 1);
    QCOMPARE(messages.last().value("subject").toString(), subject);
    QCOMPARE(messages.last().value("body").toString(),
             QString(body).replace(QLatin1String("\n"), QLatin1String("\r\n")));
}

void TestMailDelivery::failureText()
{
    MailingParams params = Params();
    params.toAddress = QStringLiteral("operator@example.org\r\nDATA");
    quint64 number = 0;
    CUserNotification_SendMail::Instance()->Enqueue(params, QStringLiteral("s"), QStringLiteral("b"), &number, true);
    QString error;
    QVERIFY(WaitDone(number, &error));
    QVERIFY(!error.isEmpty());
}

QTEST_GUILESS_MAIN(TestMailDelivery)
#include "tst_maildelivery.moc"
