/*
 * Checks the mail sender thread against a fake mail library placed in a scratch program folder.
 * Enqueue hands out a job number, the thread sends the jobs one after another through the library,
 * and GetResult tells by number whether a job is done and with what error. Holding the fake
 * library inside a call freezes the thread at a known point, which makes queueing and stopping
 * testable without guessing at timing. The library folder and its list of calls are shared by the
 * tests, so their order matters.
 */
#include "CEventsModel.h"
#include "CUserNotification_SendMail.h"
#include "FakeKernel.h"
#include "FakeSmtp.h"
#include "TestPaths.h"

#include <QDir>
#include <QtTest>

#include <thread>

class TestMailSender : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    // Has to come before the tests that put the library in place, since it needs the folder
    // without one. Qt Test runs the slots in the order they are declared.
    void missingLibraryThenPutInPlace();
    void numberingAndResults();
    void jobWithoutResult();
    void stopDropsQueue();
    void stopTwiceAndEarly();
    // Expects that no process-wide sender exists yet, so no earlier test may call
    // CreateMailThread.
    void processWideInstance();

private:
    static MailingParams Params(const QString& to);
    static bool WaitDone(CUserNotification_SendMail* sender, quint64 number, QString* error);

    QString m_programFolder;
};

void TestMailSender::initTestCase()
{
    m_programFolder = TestPaths::Scratch() + QStringLiteral("/program");
    QVERIFY(QDir().mkpath(m_programFolder));
    // Set before any sender exists; the error text checked below shows that the library is looked
    // for in this folder.
    qputenv("QUAXEL_PROGRAM_DIR", m_programFolder.toLocal8Bit());
}

MailingParams TestMailSender::Params(const QString& to)
{
    MailingParams params;
    params.serverAddress = QStringLiteral("mail.example.org");
    params.port = 2525;
    params.useLoginAndPassword = true;
    params.login = QStringLiteral("login");
    params.password = QStringLiteral("password");
    params.fromAddress = QStringLiteral("quaxel@example.org");
    params.toAddress = to;
    return params;
}

// Polls every 10 ms for up to 5 seconds. On success the error holds the job's result text, empty
// if the mail went out.
bool TestMailSender::WaitDone(CUserNotification_SendMail* sender, quint64 number, QString* error)
{
    bool done = false;
    QDeadlineTimer deadline(5000);
    while (!done && !deadline.hasExpired()) {
        QThread::msleep(10);
        sender->GetResult(number, &done, error);
    }
    return done;
}

void TestMailSender::missingLibraryThenPutInPlace()
{
    CUserNotification_SendMail sender;
    sender.Start();
    quint64 first = 0;
    sender.Enqueue(Params(QStringLiteral("a@example.org")), QStringLiteral("s"), QStringLiteral("b"), &first, true);
    QCOMPARE(first, quint64(1));
    QString error;
    QVERIFY(WaitDone(&sender, first, &error));
    // A missing library is a result like any other: the job still finishes, and its text names the
    // path that was tried.
    QCOMPARE(error, QStringLiteral("Не доступна библиотека \"%1/SMTP\"").arg(m_programFolder));

    // No restart: the next job finds the library.
    QVERIFY(FakeSmtp::PutInto(m_programFolder));
    quint64 second = 0;
    sender.Enqueue(Params(QStringLiteral("a@example.org")), QStringLiteral("s"), QStringLiteral("b"), &second, true);
    QCOMPARE(second, quint64(2));
    QVERIFY(WaitDone(&sender, second, &error));
    QCOMPARE(error, QString());
    FakeSmtp fake(m_programFolder);
    QVERIFY(fake.IsLoaded());
    // Just one call, because the first job failed before it could reach the library.
    QCOMPARE(fake.Calls().size(), 1);
    sender.Stop();
}

void TestMailSender::numberingAndResults()
{
    QVERIFY(FakeSmtp::PutInto(m_programFolder));
    FakeSmtp fake(m_programFolder);
    QVERIFY(fake.IsLoaded());
    // The fake library's list still holds calls of earlier tests, so only those after this point
    // are looked at.
    const qsizetype callsBefore = fake.Calls().size();
    CUserNotification_SendMail sender;
    sender.Start();
    // Must come before the first job, or that mail could be finished before the others are queued.
    fake.Hold(true);
    quint64 numbers[4] = {};
    sender.Enqueue(Params(QStringLiteral("fail-1@example.org")), QStringLiteral("one"), QStringLiteral("b1"),
                   &numbers[0], true);
    // From here on the first job is known to be inside the library, so the next three must wait in
    // the queue.
    QVERIFY(fake.WaitInside());
    // Queued while the first is being sent: consecutive numbers after it.
    sender.Enqueue(Params(QStringLiteral("ok@example.org")), QStringLiteral("two"), QStringLiteral("b2"), &numbers[1],
                   true);
    sender.Enqueue(Params(QStringLiteral("fail-3@example.org")), QStringLiteral("three"), QStringLiteral("b3"),
                   &numbers[2], true);
    sender.Enqueue(Params(QStringLiteral("fail-4@example.org")), QStringLiteral("four"), QStringLiteral("b4"),
                   &numbers[3], true);
    QCOMPARE(numbers[0], quint64(1));
    QCOMPARE(numbers[1], quint64(2));
    QCOMPARE(numbers[2], quint64(3));
    QCOMPARE(numbers[3], quint64(4));

    // Both start with the wrong answer, so the checks prove that GetResult overwrites them for an
    // unfinished job.
    bool done = true;
    QString error = QStringLiteral("stale");
    sender.GetResult(numbers[0], &done, &error);
    QVERIFY2(!done, "the job being sent is not done");
    QCOMPARE(error, QString());
    sender.GetResult(numbers[1], &done, &error);
    QVERIFY2(!done, "a queued job is not done");
    fake.Hold(false);

    const QString expected[4] = {QStringLiteral("550 mailbox fail-1@example.org unavailable"), QString(),
                                 QStringLiteral("550 mailbox fail-3@example.org unavailable"),
                                 QStringLiteral("550 mailbox fail-4@example.org unavailable")};
    // Asked for in reverse, so the results of earlier jobs have to be kept until their own number
    // is asked for and can't be replaced by later ones.
    for (int i = 3; i >= 0; --i) {
        QVERIFY(WaitDone(&sender, numbers[i], &error));
        QCOMPARE(error, expected[i]);
        // Collected once: asked again, done with no text.
        done = false;
        sender.GetResult(numbers[i], &done, &error);
        QVERIFY(done);
        QCOMPARE(error, QString());
    }
    sender.Stop();

    // Cuts off the older calls; the remaining four must be in queueing order.
    const QList<SendMailParams> calls = fake.Calls().mid(callsBefore);
    QCOMPARE(calls.size(), 4);
    const char* subjects[4] = {"one", "two", "three", "four"};
    for (int i = 0; i < 4; ++i)
        QCOMPARE(calls.at(i).subject, QLatin1String(subjects[i]));
    // The second mail stands for all: each field given to Enqueue must reach the library
    // unchanged.
    const SendMailParams& call = calls.at(1);
    QCOMPARE(call.serverAddress, QStringLiteral("mail.example.org"));
    QCOMPARE(call.port, quint16(2525));
    QVERIFY(call.useLoginAndPassword);
    QCOMPARE(call.login, QStringLiteral("login"));
    QCOMPARE(call.password, QStringLiteral("password"));
    QCOMPARE(call.fromAddress, QStringLiteral("quaxel@example.org"));
    QCOMPARE(call.toAddress, QStringLiteral("ok@example.org"));
    QCOMPARE(call.body, QStringLiteral("b2"));
}

void TestMailSender::jobWithoutResult()
{
    CUserNotification_SendMail sender;
    sender.Start();
    quint64 number = 0;
    // The address makes the fake library fail, but with false as the last argument the error is
    // not kept: the job counts as done with empty text.
    sender.Enqueue(Params(QStringLiteral("fail@example.org")), QStringLiteral("s"), QStringLiteral("b"), &number,
                   false);
    QCOMPARE(number, quint64(1));
    QString error;
    QVERIFY(WaitDone(&sender, number, &error));
    QCOMPARE(error, QString());
    bool done = true;
    // Number 2 was not handed out yet, so it must not be reported as done.
    sender.GetResult(number + 1, &done, &error);
    QVERIFY(!done);
    sender.Stop();
}

void TestMailSender::stopDropsQueue()
{
    QVERIFY(FakeSmtp::PutInto(m_programFolder));
    FakeSmtp fake(m_programFolder);
    QVERIFY(fake.IsLoaded());
    CUserNotification_SendMail sender;
    sender.Start();
    fake.Hold(true);
    quint64 first = 0;
    sender.Enqueue(Params(QStringLiteral("ok@example.org")), QStringLiteral("sent"), QString(), &first, true);
    QVERIFY(fake.WaitInside());
    // Taken once the held mail is inside the library, so that mail is already counted and the
    // total must not grow any more.
    const qsizetype callsBefore = fake.Calls().size();
    quint64 queued = 0;
    sender.Enqueue(Params(QStringLiteral("ok@example.org")), QStringLiteral("dropped"), QString(), &queued, true);
    QCOMPARE(queued, first + 1);

    // Stop waits for the mail being sent, so it runs beside the test, which lets that mail go.
    std::thread stopper([&sender] { sender.Stop(); });
    // Starts at 1 so that the loop is entered. Enqueue sets it to 0 as soon as the stop has taken
    // effect; jobs accepted before that are dropped with the rest.
    quint64 afterStop = 1;
    QDeadlineTimer deadline(5000);
    while (afterStop != 0 && !deadline.hasExpired())
        sender.Enqueue(Params(QStringLiteral("ok@example.org")), QStringLiteral("dropped"), QString(), &afterStop,
                       true);
    // Let go only after a job was refused. Released earlier, the thread could go on to the queued
    // mails before it learns of the stop.
    fake.Hold(false);
    // Joined before the checks: a failed check returns at once, and destroying a std::thread that
    // is still joinable ends the program.
    stopper.join();
    QCOMPARE(afterStop, quint64(0));
    QVERIFY(sender.isFinished());
    QCOMPARE(fake.Calls().size(), callsBefore);

    bool done = false;
    QString error = QStringLiteral("stale");
    // After the stop GetResult clears the error but doesn't touch done, so false stays false here
    // and true stays true below.
    sender.GetResult(first, &done, &error);
    QVERIFY2(!done, "a stopped sender leaves done alone");
    QCOMPARE(error, QString());
    done = true;
    sender.GetResult(first, &done, &error);
    QVERIFY(done);
}

void TestMailSender::stopTwiceAndEarly()
{
    CUserNotification_SendMail early;
    early.Start();
    early.Stop();
    QVERIFY(early.isFinished());
    // A second stop on a finished thread must return at once.
    early.Stop();
    // Set to 1 so that the 0 checked below must have been written by Enqueue.
    quint64 number = 1;
    early.Enqueue(Params(QStringLiteral("ok@example.org")), QString(), QString(), &number, true);
    QCOMPARE(number, quint64(0));

    CUserNotification_SendMail neverStarted;
    // Stopping without a start must not wait for a thread that never ran.
    neverStarted.Stop();
    neverStarted.Enqueue(Params(QStringLiteral("ok@example.org")), QString(), QString(), &number, true);
    QCOMPARE(number, quint64(0));
}

namespace {

const QString kInformation = QStringLiteral("zelvaneQuaxelEventInformation");

} // namespace

void TestMailSender::processWideInstance()
{
    // The senders made locally in the tests above don't register themselves; only CreateMailThread
    // sets the instance.
    QCOMPARE(CUserNotification_SendMail::Instance(), nullptr);
    CUserNotification_SendMail* sender = CreateMailThread();
    QCOMPARE(CUserNotification_SendMail::Instance(), sender);
    quint64 number = 0;
    sender->Enqueue(Params(QStringLiteral("ok@example.org")), QString(), QString(), &number, true);
    QCOMPARE(number, quint64(1));

    // An events model made after it hears of the mails it dropped.
    FakeKernel kernel;
    // The model finds the process-wide sender and connects to it by itself, so the sender has to
    // exist first.
    CEventsModel model(&kernel, nullptr);
    // Emitted by hand and checked straight away with no event loop running, so the model has to
    // raise its event within the emit.
    emit sender->MailsDropped(3);
    QCOMPARE(kernel.RaisedEvents().size(), 1);
    QCOMPARE(kernel.RaisedEvents().first().id, kInformation);
    // Uid 0, because the message concerns the program and no particular device.
    QCOMPARE(kernel.RaisedEvents().first().uid, quint64(0));

    // The program's sender gets the same treatment as the local ones: stopped before exit, and a
    // repeated stop does nothing more.
    sender->Stop();
    sender->Stop();
}

QTEST_GUILESS_MAIN(TestMailSender)
#include "tst_mailsender.moc"
