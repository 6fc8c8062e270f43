/*
 * Drives CEventsModel with fake kernel, MIB data and items, and checks where a processed event
 * ends up: the log sink, the mail queue, a started program or a syslog datagram. init builds a
 * fresh model for each run, Configure changes the properties of one event type, and the tests call
 * ProcessEvent and read back what the recording doubles hold. Programs finish on their own time,
 * so their traces are polled for, not read at once.
 */
#include "CEventsModel.h"
#include "EventTestDoubles.h"
#include "EventTypeEntry.h"
#include "FakeItemsContainer.h"
#include "FakeKernel.h"
#include "FakeSMIData.h"
#include "FormatEventDescription.h"
#include "NotificationActions.h"
#include "TestWorker.h"
#include "Text8Bit.h"

#include <QNetworkDatagram>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QtTest>

namespace {

// The standard linkDown notification of SNMP.
const QString kLinkDownOid = QStringLiteral("1.3.6.1.6.3.1.1.5.3");
const QString kInformationOid = QStringLiteral("1.3.6.1.4.1.32473.1.0.1");
const QString kInformation = QStringLiteral("zelvaneQuaxelEventInformation");
// A notification of a loaded MIB that no built-in default gives a template.
const QString kAlarmOid = QStringLiteral("1.3.6.1.4.1.99999.2.0.1");
const QString kAlarm = QStringLiteral("testAlarm");
const quint64 kSwitchUid = 7;

// The parameters of one trap: the notification's OID, then three entries for its single variable,
// namely OID, readable name and value. The value "2" is thus the fourth entry, which the
// template's $4 picks.
QVariantList LinkDownTrap()
{
    return {kLinkDownOid, QStringLiteral("1.3.6.1.2.1.2.2.1.1.2"), QStringLiteral("ifIndex.2"), QStringLiteral("2")};
}

} // namespace

// QtTest calls init and cleanup around each test function and each data row, so no event type
// settings or recorded events carry over from one run to the next.
class TestEventDispatch : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void unknownIdentifier();
    void knownType();
    void typeWithoutTemplateNamed();
    void mail_data();
    void mail();
    void serverlessGroupStillNotifies();
    void commandLineArrivesLiterally();
    void commandLineFailures_data();
    void commandLineFailures();
    void syslogFromWorkerThread();

private:
    // The change callback edits a copy of the record; the model sees it when Configure writes it
    // back.
    void Configure(const QString& identifier, const std::function<void(EventTypeProperties&)>& change);

    // Owned by the fixture: created in init and deleted in cleanup, which also runs after a failed
    // test.
    FakeSMIData* m_smi = nullptr;
    FakeItemsContainer* m_items = nullptr;
    FakeKernel* m_kernel = nullptr;
    RecordingEventSink* m_sink = nullptr;
    CEventsModel* m_model = nullptr;
};

void TestEventDispatch::init()
{
    m_smi = new FakeSMIData;
    // Maps notification names to OIDs. knownType depends on it, as it raises its event by OID and
    // expects the name "linkDown".
    m_smi->SetResolveTable(
        {{QStringLiteral("linkDown"), kLinkDownOid}, {kInformation, kInformationOid}, {kAlarm, kAlarmOid}});
    m_items = new FakeItemsContainer;
    m_items->SetItem(kSwitchUid, QStringLiteral("Коммутатор 1"), QHostAddress(QStringLiteral("10.0.0.7")));
    m_kernel = new FakeKernel;
    // The kernel double gets its MIB data and items before the model is built on it.
    m_kernel->smiData = m_smi;
    m_kernel->itemsContainer = m_items;
    m_sink = new RecordingEventSink;
    m_model = new CEventsModel(m_kernel, m_sink);
    // Each entry is a group and its notifications. The three groups supply the event types that
    // Configure looks up by name.
    m_model->RebuildTree({{QStringLiteral("IF-MIB::linkNotificationsGroup"), {QStringLiteral("linkDown")}},
                          {QStringLiteral("ZELVANE-SOFTWARE-MIB::zelvaneQuaxelEventsGroup"), {kInformation}},
                          {QStringLiteral("TEST-MIB::testNotifications"), {kAlarm}}});
}

void TestEventDispatch::cleanup()
{
    // Reverse order of creation, so the model goes before the sink and kernel it was given.
    delete m_model;
    delete m_sink;
    delete m_kernel;
    delete m_items;
    delete m_smi;
}

// Reads the record, lets change edit it and stores it again, so fields the callback leaves alone
// keep their values. When the type is unknown, QVERIFY marks the test failed but returns just from
// this helper; the calling test runs on.
void TestEventDispatch::Configure(const QString& identifier, const std::function<void(EventTypeProperties&)>& change)
{
    EventTypeProperties record{QString(), QString()};
    QVERIFY(m_model->GetEventTypeProperties(identifier, &record));
    change(record);
    m_model->SetEventTypeProperties(identifier, &record);
}

// An event of no known type is logged under "default". Its identifier goes in front of the
// parameters, so K, passed first, is found at index 1.
void TestEventDispatch::unknownIdentifier()
{
    m_model->ProcessEvent(QStringLiteral("noSuchTrap"),
                          {QStringLiteral("K"), QStringLiteral("L"), QStringLiteral("M"), QStringLiteral("N")}, 0,
                          QHostAddress(QStringLiteral("192.0.2.1")));
    const auto logged = m_sink->LoggedEvents();
    QCOMPARE(logged.size(), 1);
    QCOMPARE(logged[0].properties.identifier, QStringLiteral("default"));
    QCOMPARE(logged[0].parameters, (QVariantList{QStringLiteral("noSuchTrap"), QStringLiteral("K"), QStringLiteral("L"),
                                                 QStringLiteral("M"), QStringLiteral("N")}));
    QCOMPARE(logged[0].source, QHostAddress(QStringLiteral("192.0.2.1")));
}

void TestEventDispatch::knownType()
{
    m_model->ProcessEvent(kLinkDownOid, LinkDownTrap(), kSwitchUid, QHostAddress(QStringLiteral("10.0.0.7")));
    const auto logged = m_sink->LoggedEvents();
    QCOMPARE(logged.size(), 1);
    QCOMPARE(logged[0].properties.identifier, QStringLiteral("linkDown"));
    QCOMPARE(logged[0].properties.messageTemplate, QStringLiteral("Отключился интерфейс $4"));
    // A type with a template of its own gets an empty text at index 0. The passed parameters start
    // at 1 in both cases, which keeps the template numbers the same: $4 is "2" here.
    QCOMPARE(logged[0].parameters, QVariantList{QString()} + LinkDownTrap());
    QCOMPARE(logged[0].uid, kSwitchUid);
}

// The row of a notification without a template of its own carries its MIB name, once
// each blank.
void TestEventDispatch::typeWithoutTemplateNamed()
{
    // The same trap is raised twice, before and after the type gets a template, so the two log
    // entries differ by that change alone.
    const QVariantList trap{kAlarmOid, QStringLiteral("1.3.6.1.2.1.1.5.0"), QStringLiteral("sysName.0"),
                            QStringLiteral("core")};
    m_model->ProcessEvent(kAlarm, trap, kSwitchUid, QHostAddress(QStringLiteral("10.0.0.7")));
    Configure(kAlarm, [](EventTypeProperties& record) { record.messageTemplate = QStringLiteral("Авария"); });
    m_model->ProcessEvent(kAlarm, trap, kSwitchUid, QHostAddress(QStringLiteral("10.0.0.7")));
    const auto logged = m_sink->LoggedEvents();
    QCOMPARE(logged.size(), 2);
    QCOMPARE(logged[0].properties.identifier, kAlarm);
    // Without a template of its own the type's name fills index 0, and the description begins with
    // it.
    QCOMPARE(logged[0].parameters, QVariantList{kAlarm} + trap);
    QCOMPARE(FormatEventDescription(logged[0].properties.messageTemplate, logged[0].parameters),
             QStringLiteral("testAlarm (1.3.6.1.4.1.99999.2.0.1): 1.3.6.1.2.1.1.5.0(sysName.0)=core"));
    // A template of its own names the event instead.
    QCOMPARE(logged[1].parameters, QVariantList{QString()} + trap);
    QCOMPARE(FormatEventDescription(logged[1].properties.messageTemplate, logged[1].parameters),
             QStringLiteral("Авария (1.3.6.1.4.1.99999.2.0.1): 1.3.6.1.2.1.1.5.0(sysName.0)=core"));
}

// withQueue says whether a mail queue exists during the event, queued whether a mail is expected
// in it. Just the first row meets all conditions; each other row breaks one of them.
void TestEventDispatch::mail_data()
{
    QTest::addColumn<bool>("withQueue");
    QTest::addColumn<bool>("sendMail");
    QTest::addColumn<QString>("group");
    QTest::addColumn<bool>("queued");
    QTest::newRow("group with a server") << true << true << QStringLiteral("ops") << true;
    QTest::newRow("sending off") << true << false << QStringLiteral("ops") << false;
    // "empty" is a group whose server address is not set, while "gone" is not among the groups at
    // all.
    QTest::newRow("group without a server") << true << true << QStringLiteral("empty") << false;
    QTest::newRow("missing group") << true << true << QStringLiteral("gone") << false;
    QTest::newRow("no mail sender") << false << true << QStringLiteral("ops") << false;
}

void TestEventDispatch::mail()
{
    QFETCH(bool, withQueue);
    QFETCH(bool, sendMail);
    QFETCH(QString, group);
    QFETCH(bool, queued);

    MailingParams ops;
    ops.serverAddress = QStringLiteral("127.0.0.1");
    ops.toAddress = QStringLiteral("noc@example.org");
    m_kernel->SetMailingGroups({{QStringLiteral("ops"), ops}, {QStringLiteral("empty"), MailingParams()}});
    // The references are good here because Configure calls the lambda before it returns.
    Configure(kInformation, [&](EventTypeProperties& record) {
        record.sendMail = sendMail;
        record.mailingGroup = group;
    });
    // The model is never handed the queue, so whether this object exists is what sets the last row
    // apart from the first. It has to be created before the event is raised.
    std::optional<RecordingMailQueue> queue;
    if (withQueue)
        queue.emplace();

    // The main window's test event.
    m_model->ProcessEvent(kInformation, {QStringLiteral("Тестовое событие")}, 0, QHostAddress());
    // The log gets the event in each row, whatever becomes of the mail.
    QCOMPARE(m_sink->LoggedEvents().size(), 1);
    if (!queue)
        return;
    const auto mails = queue->Mails();
    QCOMPARE(mails.size(), queued ? 1 : 0);
    if (!queued)
        return;
    QCOMPARE(mails[0].params.toAddress, QStringLiteral("noc@example.org"));
    QCOMPARE(mails[0].subject, QStringLiteral("Уведомление от Quaxel."));
    QVERIFY(!mails[0].wantResult);
    QVERIFY2(mails[0].body.startsWith(QStringLiteral("Тестовое событие\nДата/время: ")), qPrintable(mails[0].body));
    // The date in the interface's language (Russian here, with no translation loaded).
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    // Yesterday's date is accepted too, as midnight may pass between the event and this check.
    const QString today = russian.toString(QDate::currentDate(), QLocale::LongFormat);
    const QString yesterday = russian.toString(QDate::currentDate().addDays(-1), QLocale::LongFormat);
    QVERIFY2(mails[0].body.contains(today) || mails[0].body.contains(yesterday), qPrintable(mails[0].body));
    // With uid 0 and a null address the source is given as the system itself.
    QVERIFY2(
        mails[0].body.endsWith(QStringLiteral(".\nИсточник: Система.\nТип события: zelvaneQuaxelEventInformation.")),
        qPrintable(mails[0].body));
}

// A mailing group without a server must not keep the other notifications from running. The marker
// file proves that the command ran, and the queue must stay empty although sendMail is on.
void TestEventDispatch::serverlessGroupStillNotifies()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString marker = dir.filePath(QStringLiteral("ran"));
    m_kernel->SetMailingGroups({{QStringLiteral("empty"), MailingParams()}});
    Configure(QStringLiteral("linkDown"), [&](EventTypeProperties& record) {
        record.beep = true;
        record.playSound = true;
        record.soundFile = dir.filePath(QStringLiteral("missing.wav"));
        record.runCommandLine = true;
        // The quotes keep the path one argument even if the temporary folder's name has blanks.
        record.commandLine = QStringLiteral("/usr/bin/touch \"%1\"").arg(marker);
        record.sendMail = true;
        record.mailingGroup = QStringLiteral("empty");
    });
    RecordingMailQueue queue;
    m_model->ProcessEvent(QStringLiteral("linkDown"), LinkDownTrap(), kSwitchUid, QHostAddress());
    QCOMPARE(m_sink->LoggedEvents().size(), 1);
    // The command runs as a process of its own, so the marker may appear some time after
    // ProcessEvent returns.
    QTRY_VERIFY(QFile::exists(marker));
    QVERIFY(queue.Mails().isEmpty());
    // The beep and the sound were posted to this thread; let them run.
    QCoreApplication::processEvents();
}

// The command line is split into arguments but not read by a shell. A script records what it
// receives, one argument per line, and the list must match the text literally.
void TestEventDispatch::commandLineArrivesLiterally()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The blank in the name makes the test cover a quoted program path as well.
    const QString script = dir.filePath(QStringLiteral("record args.sh"));
    const QString out = dir.filePath(QStringLiteral("args.txt"));
    const QString injected = dir.filePath(QStringLiteral("injected"));
    {
        // The block closes the file before the script is started; Linux refuses to execute a file
        // that is still open for writing.
        QFile file(script);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The script writes to a temporary name and then renames it, so once the output file
        // exists it is complete. Otherwise the wait below could end on a half-written list.
        file.write(QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"%1.tmp\"\n"
                                  "mv \"%1.tmp\" \"%1\"\n")
                       .arg(out)
                       .toUtf8());
    }
    QVERIFY(QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    // In a shell the semicolon would start a touch that creates the injected file, and $HOME, the
    // backquotes, the pipe, the redirection and the star would be expanded or acted on. Quotes are
    // the one thing interpreted: they hold "quoted blank" together and are removed.
    const QString commandLine =
        QStringLiteral("\"%1\" \"quoted blank\" ;touch %2 $HOME `id` a|b >c & *").arg(script, injected);
    Configure(QStringLiteral("linkDown"), [&](EventTypeProperties& record) {
        record.runCommandLine = true;
        record.commandLine = commandLine;
    });
    m_model->ProcessEvent(QStringLiteral("linkDown"), LinkDownTrap(), kSwitchUid, QHostAddress());

    QTRY_VERIFY(QFile::exists(out));
    QFile file(out);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Skips the empty piece after the last line break.
    const QStringList arguments = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(arguments, (QStringList{QStringLiteral("quoted blank"), QStringLiteral(";touch"), injected,
                                     QStringLiteral("$HOME"), QStringLiteral("`id`"), QStringLiteral("a|b"),
                                     QStringLiteral(">c"), QStringLiteral("&"), QStringLiteral("*")}));
    QVERIFY(!QFile::exists(injected));
}

// Lines that name no program, whether empty, blank or a pair of empty quotes, and one whose
// program does not exist. RunCommandLine must answer false to each.
void TestEventDispatch::commandLineFailures_data()
{
    QTest::addColumn<QString>("commandLine");
    QTest::newRow("empty") << QString();
    QTest::newRow("blanks") << QStringLiteral("   ");
    QTest::newRow("empty quotes") << QStringLiteral("\"\"");
    QTest::newRow("missing program") << QStringLiteral("/nonexistent/quaxel-no-such-program --flag");
}

void TestEventDispatch::commandLineFailures()
{
    QFETCH(QString, commandLine);
    QVERIFY(!RunCommandLine(commandLine));
}

// Raises four events from a second thread, each after a change of the syslog settings, and expects
// a datagram from the last alone: the first has syslog off, the second a host name where an IP
// address is needed, the third no address.
void TestEventDispatch::syslogFromWorkerThread()
{
    QUdpSocket receiver;
    // Port 0 lets the system pick a free one. It is read before the worker starts, so the socket
    // is used by this thread alone.
    QVERIFY(receiver.bind(QHostAddress::LocalHost, 0));
    const quint16 port = receiver.localPort();

    TestWorker worker([this, port] {
        auto raise = [this](const QString& value) {
            m_model->ProcessEvent(
                QStringLiteral("linkDown"),
                {kLinkDownOid, QStringLiteral("1.3.6.1.2.1.2.2.1.1.2"), QStringLiteral("ifIndex.2"), value}, kSwitchUid,
                QHostAddress(QStringLiteral("10.0.0.7")));
        };
        m_sink->SetSyslogParams({false, QStringLiteral("127.0.0.1"), port});
        raise(QStringLiteral("off"));
        m_sink->SetSyslogParams({true, QStringLiteral("localhost"), port});
        raise(QStringLiteral("host name"));
        m_sink->SetSyslogParams({true, QString(), port});
        raise(QStringLiteral("no address"));
        m_sink->SetSyslogParams({true, QStringLiteral("127.0.0.1"), port});
        // The value carries a line break and a second priority mark, as a device could send them.
        // CR and LF must each turn into a blank, which leaves "<14>forged" as plain text within
        // the same line.
        raise(QStringLiteral("Порт 2\r\n<14>forged"));
    });
    worker.Start();
    QVERIFY(worker.Wait(30000));

    QTRY_VERIFY(receiver.hasPendingDatagrams());
    const QByteArray bytes = receiver.receiveDatagram().data();
    // The syslog priority is facility * 8 + severity, here 1 * 8 + 6 = 14.
    QVERIFY2(bytes.startsWith("<14>"), bytes.constData());
    const QByteArray tail =
        Text8Bit::Encode(QStringLiteral(" ZelvaneQuaxel: Коммутатор 1 - Отключился интерфейс Порт 2  <14>forged"));
    // The part between the priority and this tail is left unchecked.
    QVERIFY2(bytes.endsWith(tail), bytes.constData());
    // The first datagram was already the last event's, and nothing may follow it, so the three
    // earlier events sent none.
    QVERIFY(!receiver.hasPendingDatagrams());
}

QTEST_MAIN(TestEventDispatch)
#include "tst_eventdispatch.moc"
