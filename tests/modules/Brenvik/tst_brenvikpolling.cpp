// Polling a loaded view: one request per poll interval in reference order, the read and write
// results, the question about a device that does not answer, and traps.
#include "CViewDocument.h"
#include "CViewVariable.h"
#include "SNMPcWindow.h"
#include "ViewFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>
#include <QtTest>

namespace {

// Two references of the definition resolve to this OID, which lets the tests tell lookup by
// reference from lookup by OID.
const QString IfOperStatus1 = QStringLiteral("1.3.6.1.2.1.2.2.1.8.1");
const QString SysDescr0 = QStringLiteral("1.3.6.1.2.1.1.1.0");
const QString SysName0 = QStringLiteral("1.3.6.1.2.1.1.5.0");
// What Value() returns while a variable has received no value.
const QString Empty = QStringLiteral("<Пустая переменная>");

// Four variables, polled in reference order: "IF-MIB|ifOperStatus.1", "ifOperStatus.1" (the same
// OID), "sysDescr.0", "sysName.0".
QString Definition(const QString& options, int pollsPerSecond, bool withVariables = true)
{
    // The LOAD lines stand in another order than the sorted references, so the expected poll order
    // cannot come from the order in the file. Capital letters sort first, which puts
    // "IF-MIB|ifOperStatus.1" before "ifOperStatus.1".
    const QString loads = withVariables ? QStringLiteral("LOAD \"sysName.0\" \"a\"\n"
                                                         "LOAD \"sysDescr.0\" \"b\"\n"
                                                         "LOAD \"IF-MIB|ifOperStatus.1\" \"c\"\n"
                                                         "LOAD \"ifOperStatus.1\" \"d\"\n")
                                        : QString();
    // The options, such as VERSION NOTIMEOUT, have to stand ahead of HUBDEF.
    return options
           + QStringLiteral("\nHUBDEF {\n  CHASSIS VERTICAL\n  POLLPERSEC %1\n%2").arg(pollsPerSecond).arg(loads)
           + ViewFixture::MinimalSlotGroup() + QStringLiteral("}\n");
}

// Returns the OIDs of the reads started so far, in call order, and checks the other arguments on
// the way.
QStringList ReadOids(const FakeSnmp& snmp)
{
    QStringList oids;
    for (const FakeSnmp::Call& call : snmp.CallsOf(QStringLiteral("StartAsyncRead"))) {
        // The OID is copied from the call itself, so the comparison covers the device, the 0 and
        // the true. A mismatch returns a single marker text that equals no OID, and the caller's
        // comparison then fails with it in the message.
        const QVariantList expected{QVariant::fromValue(ViewFixture::Device), call.arguments.at(1), 0, true};
        if (call.arguments != expected)
            return {QStringLiteral("unexpected request")};
        oids.append(call.arguments.at(1).toString());
    }
    return oids;
}

} // namespace

// All slots share one fixture. The definition files are written once, while the window and the
// fakes are reset before each data row. Most tests stop the poll timer and deliver results by
// hand, so that they know which variable a result belongs to.
class TestBrenvikPolling : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void pollOrder();
    void pollInterval_data();
    void pollInterval();
    void noVariables();
    void readResults_data();
    void readResults();
    void changedForOneRead();
    void question_data();
    void question();
    void oneQuestionAtATime();
    void closeDuringQuestion();
    void writeResults_data();
    void writeResults();
    void traps();

private:
    // Opens the file and stops the poll timer: the first variable is the polled one.
    CViewDocument* OpenStopped(const QString& name);
    QTimer* PollTimer() const;
    // Looks a variable up by its reference text, not by its OID; an unknown reference gives a null
    // pointer.
    CViewVariable* Variable(const QString& reference) const;

    ViewFixture m_f;
};

void TestBrenvikPolling::initTestCase()
{
    // Ten polls a second make an interval of 1000 / 10 = 100 ms, the figure the timer checks below
    // expect.
    m_f.WriteDefinition(QStringLiteral("poll.bit"), Definition(QString(), 10));
    m_f.WriteDefinition(QStringLiteral("notimeout.bit"), Definition(QStringLiteral("VERSION NOTIMEOUT"), 10));
    m_f.WriteDefinition(QStringLiteral("novariables.bit"), Definition(QString(), 10, false));
    // 1 and 40 are the ends of the accepted range; 0 and 100 lie outside it.
    for (int polls : {0, 1, 40, 100})
        m_f.WriteDefinition(QStringLiteral("pps%1.bit").arg(polls), Definition(QString(), polls));
}

void TestBrenvikPolling::init()
{
    // Qt Test calls this before each data row too, so requests and boxes seen in one row do not
    // count in the next.
    m_f.Reset();
}

CViewDocument* TestBrenvikPolling::OpenStopped(const QString& name)
{
    // Opening already sends the first read and arms the timer. Left running, the timer could fire
    // while a test delivers a result, and the result would then go to the next variable.
    m_f.Open(name);
    PollTimer()->stop();
    return m_f.Document();
}

QTimer* TestBrenvikPolling::PollTimer() const
{
    return m_f.Window()->findChild<QTimer*>(QStringLiteral("pollTimer"));
}

CViewVariable* TestBrenvikPolling::Variable(const QString& reference) const
{
    return m_f.Document()->Variables().value(reference);
}

void TestBrenvikPolling::pollOrder()
{
    OpenStopped(QStringLiteral("poll.bit"));
    // The read sent by opening the view, before any poll step.
    QCOMPARE(ReadOids(m_f.snmp), QStringList{IfOperStatus1});
    QCOMPARE(m_f.Document()->PolledVariable(), Variable(QStringLiteral("IF-MIB|ifOperStatus.1")));
    // Three steps reach the last of the four variables, and the fourth wraps round to the first.
    for (int step = 0; step < 4; ++step)
        m_f.Window()->slotSnmpPoll();
    // Each poll step asks for one variable, round after round, whether answered or not.
    QCOMPARE(ReadOids(m_f.snmp), (QStringList{IfOperStatus1, IfOperStatus1, SysDescr0, SysName0, IfOperStatus1}));
    QCOMPARE(m_f.Document()->PolledVariable(), Variable(QStringLiteral("IF-MIB|ifOperStatus.1")));
    // OpenStopped had stopped the timer, so it is the poll step that armed it again. Being
    // single-shot, it needs this at each step for polling to go on.
    QVERIFY(PollTimer()->isActive());
    QVERIFY(PollTimer()->isSingleShot());
    QCOMPARE(PollTimer()->interval(), 100);

    // The service refusing the requests changes nothing but the polled variable.
    m_f.snmp.startResult = false;
    m_f.Window()->slotSnmpPoll();
    QCOMPARE(m_f.Document()->PolledVariable(), Variable(QStringLiteral("ifOperStatus.1")));
    // A request that could not be started does not count as a failed read.
    QVERIFY(!Variable(QStringLiteral("ifOperStatus.1"))->IsFailed());
}

void TestBrenvikPolling::pollInterval_data()
{
    // The interval is 1000 ms divided by the polls per second, after these are limited to 1 to 40:
    // 0 is taken as 1 and gives 1000 ms, 100 is taken as 40 and gives 1000 / 40 = 25 ms.
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("interval");
    QTest::newRow("below the range") << "pps0.bit" << 1000;
    QTest::newRow("one") << "pps1.bit" << 1000;
    QTest::newRow("forty") << "pps40.bit" << 25;
    QTest::newRow("above the range") << "pps100.bit" << 25;
}

void TestBrenvikPolling::pollInterval()
{
    QFETCH(QString, file);
    QFETCH(int, interval);
    m_f.Open(file);
    // Checked after opening and again after a step, since both arm the timer.
    QCOMPARE(PollTimer()->interval(), interval);
    m_f.Window()->slotSnmpPoll();
    QCOMPARE(PollTimer()->interval(), interval);
}

void TestBrenvikPolling::noVariables()
{
    m_f.Open(QStringLiteral("novariables.bit"));
    // The poll timer fires, and a poll is asked for by hand: neither reads anything.
    QSignalSpy polled(PollTimer(), &QTimer::timeout);
    // Runs the event loop until the timer has fired; the default limit of five seconds is far
    // above the 100 ms interval.
    QTRY_VERIFY(!polled.isEmpty());
    m_f.Window()->slotSnmpPoll();
    QVERIFY(m_f.snmp.CallsOf(QStringLiteral("StartAsyncRead")).isEmpty());
    QCOMPARE(m_f.Document()->PolledVariable(), nullptr);
}

void TestBrenvikPolling::readResults_data()
{
    // The result codes are 0 for a finished read, 1 for a time-out and 2 for an error. "stored" is
    // the value placed in the items container before the result arrives; an invalid one means that
    // nothing is placed there.
    QTest::addColumn<QString>("file");
    QTest::addColumn<quint64>("uid");
    QTest::addColumn<int>("result");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("failed");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<bool>("question");
    const quint64 device = ViewFixture::Device;
    // clang-format off
    QTest::newRow("value") << "poll.bit" << device << 0 << QVariant(1) << "up" << false << true << false;
    // NOTIMEOUT leaves a successful read as it is; 2 is shown by its MIB name "down".
    QTest::newRow("value, NOTIMEOUT") << "notimeout.bit" << device << 0 << QVariant(2) << "down" << false << true << false;
    // A finished read with no value in the container neither fails the variable nor marks it
    // changed.
    QTest::newRow("nothing stored") << "poll.bit" << device << 0 << QVariant() << Empty << false << false << false;
    // Without NOTIMEOUT a time-out asks the operator and leaves the variable unfailed; with it,
    // the next row, the variable is marked failed and nobody is asked.
    QTest::newRow("time-out") << "poll.bit" << device << 1 << QVariant() << Empty << false << false << true;
    QTest::newRow("time-out, NOTIMEOUT") << "notimeout.bit" << device << 1 << QVariant() << Empty << true << false << false;
    // An error marks the variable failed with or without NOTIMEOUT; the option decides just
    // whether the question appears.
    QTest::newRow("error") << "poll.bit" << device << 2 << QVariant() << Empty << true << false << true;
    QTest::newRow("error, NOTIMEOUT") << "notimeout.bit" << device << 2 << QVariant() << Empty << true << false << false;
    // Results are signalled for all devices, so one with a foreign UID has to be ignored, even a
    // time-out.
    QTest::newRow("another device") << "poll.bit" << quint64(7) << 1 << QVariant() << Empty << false << false << false;
    QTest::newRow("unknown result") << "poll.bit" << device << 3 << QVariant() << Empty << false << false << false;
    // clang-format on
}

void TestBrenvikPolling::readResults()
{
    QFETCH(QString, file);
    QFETCH(quint64, uid);
    QFETCH(int, result);
    QFETCH(QVariant, stored);
    QFETCH(QString, value);
    QFETCH(bool, failed);
    QFETCH(bool, changed);
    QFETCH(bool, question);
    OpenStopped(file);
    if (stored.isValid())
        m_f.items.SetPropertyByUID(ViewFixture::Device, IfOperStatus1, stored);
    // The answer is arranged before the result is delivered, because the question is modal and
    // would otherwise hold up Deliver.
    m_f.boxes.AnswerBoxes(QMessageBox::No);
    // The signal carries a device and a result code but no value: the view fetches the value from
    // the items container, which is why it was stored there first.
    m_f.snmp.EmitReadDone(uid, result);
    m_f.Deliver();

    CViewVariable* polled = Variable(QStringLiteral("IF-MIB|ifOperStatus.1"));
    QCOMPARE(polled->Value(), value);
    QCOMPARE(polled->IsFailed(), failed);
    QCOMPARE(polled->IsChanged(), changed);
    // The other variable of the same OID was not polled.
    QCOMPARE(Variable(QStringLiteral("ifOperStatus.1"))->Value(), Empty);
    if (question) {
        QCOMPARE(m_f.boxes.SeenBoxes().size(), 1);
        const ModalBoxAnswerer::Seen box = m_f.boxes.SeenBoxes().first();
        QCOMPARE(box.title, QStringLiteral("Устройство не отвечает"));
        QCOMPARE(box.text, QStringLiteral("Опрашиваемое устройство не отвечает. Желаете прервать работу?"));
        QCOMPARE(box.icon, QMessageBox::Question);
        QCOMPARE(box.buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(box.textFormat, Qt::PlainText);
        QCOMPARE(box.parent, m_f.Window());
        // No: polling goes on.
        QVERIFY(PollTimer()->isActive());
        // The timer was stopped by OpenStopped, so the answer No is what started it again.
        QCOMPARE(PollTimer()->interval(), 100);
    } else {
        QVERIFY(m_f.boxes.SeenBoxes().isEmpty());
        // A result by itself does not start the timer; the next poll step does not wait for
        // results.
        QVERIFY(!PollTimer()->isActive());
    }
}

void TestBrenvikPolling::changedForOneRead()
{
    OpenStopped(QStringLiteral("poll.bit"));
    CViewVariable* polled = Variable(QStringLiteral("IF-MIB|ifOperStatus.1"));
    // Performs one complete read: the value goes into the container first, then the result tells
    // the view to fetch it.
    const auto read = [&](int value) {
        m_f.items.SetPropertyByUID(ViewFixture::Device, IfOperStatus1, value);
        m_f.snmp.EmitReadDone(ViewFixture::Device, 0);
        m_f.Deliver();
    };
    // The first value counts as a change from the empty variable.
    read(1);
    QVERIFY(polled->IsChanged());
    read(1);
    QCOMPARE(polled->Value(), QStringLiteral("up"));
    QVERIFY(!polled->IsChanged());
    // ifOperStatus has no name for 9, so the bare number is shown.
    read(9);
    QCOMPARE(polled->Value(), QStringLiteral("9"));
    QVERIFY(polled->IsChanged());
}

void TestBrenvikPolling::question_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("yes closes the view") << int(QMessageBox::Yes);
    QTest::newRow("no polls on") << int(QMessageBox::No);
}

void TestBrenvikPolling::question()
{
    QFETCH(int, answer);
    OpenStopped(QStringLiteral("poll.bit"));
    // The pointer is used again after the view closes, which works because closing hides the
    // window and does not delete it.
    SNMPcWindow* window = m_f.Window();
    m_f.boxes.AnswerBoxes(QMessageBox::StandardButton(answer));
    m_f.snmp.EmitReadDone(ViewFixture::Device, 1);
    m_f.Deliver();
    // Gives work still queued after the answer a chance to run before the state is checked.
    QCoreApplication::processEvents();
    QCOMPARE(m_f.boxes.SeenBoxes().size(), 1);
    if (answer == QMessageBox::Yes) {
        QVERIFY(!window->isVisible());
        // UID 0 means that the window shows no device.
        QCOMPARE(window->DeviceUID(), quint64(0));
        QVERIFY(!PollTimer()->isActive());
    } else {
        QVERIFY(window->isVisible());
        QVERIFY(PollTimer()->isActive());
        // A later time-out asks again.
        m_f.boxes.AnswerBoxes(QMessageBox::No);
        m_f.snmp.EmitReadDone(ViewFixture::Device, 1);
        m_f.Deliver();
        // The count runs on from the first question, so 2 means one new box.
        QCOMPARE(m_f.boxes.SeenBoxes().size(), 2);
    }
}

// Results that arrive while the question is open ask nothing more.
void TestBrenvikPolling::oneQuestionAtATime()
{
    OpenStopped(QStringLiteral("poll.bit"));
    // Set up before the first time-out is delivered, since Deliver does not return while the box
    // is open. The callback runs inside the box's own event loop, sends two more results, and
    // arranges the answer 100 ms later, so the question is still open when they arrive.
    QTimer::singleShot(0, [this] {
        m_f.snmp.EmitReadDone(ViewFixture::Device, 1);
        m_f.snmp.EmitReadDone(ViewFixture::Device, 2);
        m_f.snmp.Flush();
        QTimer::singleShot(100, [this] { m_f.boxes.AnswerBoxes(QMessageBox::No); });
    });
    m_f.snmp.EmitReadDone(ViewFixture::Device, 1);
    m_f.Deliver();
    QTRY_COMPARE(m_f.boxes.SeenBoxes().size(), 1);
    // A time-out alone does not mark the variable failed, so the mark must come from the error
    // sent while the box was open. Such results are still processed; they just open no second box.
    QVERIFY(Variable(QStringLiteral("IF-MIB|ifOperStatus.1"))->IsFailed());
    QVERIFY(PollTimer()->isActive());
    // A time-out after the answer asks again: only that one question more.
    m_f.boxes.AnswerBoxes(QMessageBox::No);
    m_f.snmp.EmitReadDone(ViewFixture::Device, 1);
    m_f.Deliver();
    QCOMPARE(m_f.boxes.SeenBoxes().size(), 2);
}

// The view is closed while its question is open: the answer then refers to nothing.
void TestBrenvikPolling::closeDuringQuestion()
{
    OpenStopped(QStringLiteral("poll.bit"));
    SNMPcWindow* window = m_f.Window();
    bool answered = false;
    // The callback uses the test's local variables by reference, so the test must not return
    // before it has run; the wait for "answered" below sees to that.
    QTimer::singleShot(50, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // A failure here leaves the callback alone, not the test; the wait below then reports it,
        // as "answered" stays false.
        QVERIFY(box);
        window->close();
        // No is the telling answer: for an open view it starts polling again, and here it must not
        // revive the timer of a closed one.
        box->button(QMessageBox::No)->click();
        answered = true;
    });
    m_f.snmp.EmitReadDone(ViewFixture::Device, 1);
    m_f.Deliver();
    QTRY_VERIFY(answered);
    QCoreApplication::processEvents();
    QVERIFY(!window->isVisible());
    QCOMPARE(window->DeviceUID(), quint64(0));
    QVERIFY(!PollTimer()->isActive());

    // The next view asks again.
    OpenStopped(QStringLiteral("poll.bit"));
    m_f.boxes.AnswerBoxes(QMessageBox::No);
    m_f.snmp.EmitReadDone(ViewFixture::Device, 1);
    m_f.Deliver();
    // The first box was clicked by hand and is not among the seen ones, so the count is 1 and not
    // 2. It also shows that the open question of the closed view does not silence the next view.
    QCOMPARE(m_f.boxes.SeenBoxes().size(), 1);
}

void TestBrenvikPolling::writeResults_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("failed");
    QTest::addColumn<bool>("question");
    QTest::newRow("done") << "poll.bit" << 0 << false << false;
    // Unlike a failed read, a write error neither marks the variable nor asks.
    QTest::newRow("error") << "poll.bit" << 2 << false << false;
    // A time-out is handled as for a read: a question by default, a failure mark under NOTIMEOUT.
    QTest::newRow("time-out") << "poll.bit" << 1 << false << true;
    QTest::newRow("time-out, NOTIMEOUT") << "notimeout.bit" << 1 << true << false;
}

void TestBrenvikPolling::writeResults()
{
    QFETCH(QString, file);
    QFETCH(int, result);
    QFETCH(bool, failed);
    QFETCH(bool, question);
    OpenStopped(file);
    m_f.boxes.AnswerBoxes(QMessageBox::No);
    m_f.snmp.EmitWriteDone(ViewFixture::Device, result);
    m_f.Deliver();
    // A write result names no variable; the mark falls on the one being polled, here the first.
    QCOMPARE(Variable(QStringLiteral("IF-MIB|ifOperStatus.1"))->IsFailed(), failed);
    QCOMPARE(m_f.boxes.SeenBoxes().size(), question ? 1 : 0);
}

// A trap updates the first variable of its OID, in reference order, and sends nothing.
void TestBrenvikPolling::traps()
{
    OpenStopped(QStringLiteral("poll.bit"));
    // Drops the read sent on opening, so that the last check sees just what the traps cause.
    m_f.snmp.ClearCalls();
    m_f.snmp.EmitTrap(7, IfOperStatus1, 1);
    // sysName.0 is not the polled variable: traps are matched by OID, whatever the polling has
    // reached.
    m_f.snmp.EmitTrap(ViewFixture::Device, SysName0, QStringLiteral("edge-7"));
    m_f.snmp.EmitTrap(ViewFixture::Device, IfOperStatus1, 2);
    m_f.Deliver();
    QCOMPARE(Variable(QStringLiteral("IF-MIB|ifOperStatus.1"))->Value(), QStringLiteral("down"));
    QCOMPARE(Variable(QStringLiteral("ifOperStatus.1"))->Value(), Empty);
    QCOMPARE(Variable(QStringLiteral("sysName.0"))->Value(), QStringLiteral("edge-7"));
    QCOMPARE(Variable(QStringLiteral("sysDescr.0"))->Value(), Empty);
    QVERIFY(m_f.snmp.Calls().isEmpty());
}

QTEST_MAIN(TestBrenvikPolling)
#include "tst_brenvikpolling.moc"
