/*
 * Drives one running CSnmp service from end to end: requests go to an snmpd started for the tests,
 * and traps come from the snmptrap tool or as BER bytes built here. Outcomes are read in three
 * places: the service's signals, the properties stored in the items container and the events the
 * fake kernel records. The agent, the service and the items are shared; init() puts the default
 * device and time-outs back before each case, while a changed trap port stays in force through the
 * shared settings. Where a message must have no effect, a later one that is accepted shows when
 * the first has been dealt with. The last test shuts the service down, so the order of the slots
 * matters.
 */
#include "FakeItemsContainer.h"
#include "ModalBoxAnswerer.h"
#include "SnmpAddress.h"
#include "SnmpAgent.h"
#include "SnmpLibrary.h"
#include "SnmpLibraryLog.h"
#include "SnmpServiceFixture.h"

#include <QDir>
#include <QFile>
#include <QNetworkDatagram>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QUdpSocket>
#include <QtTest>

#include <fcntl.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

namespace {

const QString SysDescr = QStringLiteral("1.3.6.1.2.1.1.1.0");
// A read of this OID also brings AsyncSNMPPollReadDone, which a read of SysDescr does not; the get
// tests use the pair to check both paths.
const QString SysObjectId = QStringLiteral("1.3.6.1.2.1.1.2.0");
const QString SysContact = QStringLiteral("1.3.6.1.2.1.1.4.0");
const QString SystemGroup = QStringLiteral("1.3.6.1.2.1.1");

// The UID that DeviceParams() gives. Tests that need an unknown device use 999 or Device + 1000.
constexpr quint64 Device = 7;
// An upper bound, not a delay: the waits that use it end as soon as their condition holds.
constexpr int SignalWaitMs = 15000;

// A subtree of the test agent whose every next OID lies one further inside it.
const QString EndlessSubtree = QStringLiteral("1.3.6.1.4.1.32473.9");
// Speaks snmpd's pass_persist protocol: a command line, then an OID line, and for "set" a value
// line that must be read as well or it would be taken for the next command. A getnext on the base
// gives base.1, on base.1 gives base.2, and so on without end. The flush is needed because the
// output goes to a pipe, where snmpd would otherwise wait for text still in the buffer.
const char EndlessAgentScript[] = R"(import sys
base = "." + sys.argv[1]
def answer(*lines):
    sys.stdout.write("\n".join(lines) + "\n")
    sys.stdout.flush()
for line in sys.stdin:
    command = line.strip()
    if command == "PING":
        answer("PONG")
        continue
    oid = sys.stdin.readline().strip()
    if command == "set":
        sys.stdin.readline()
        answer("not-writable")
    elif command == "getnext":
        n = int(oid[len(base) + 1:].split(".")[0]) + 1 if oid.startswith(base + ".") else 1
        answer("%s.%d" % (base, n), "integer", str(n))
    else:
        answer("NONE")
)";

// Texts appended on the service's threads and read on the test's.
class LockedTexts
{
public:
    void Append(const QString& text)
    {
        QMutexLocker lock(&m_mutex);
        m_texts << text;
    }
    QStringList Texts() const
    {
        // The returned list is made while the lock is still held, so a concurrent Append() cannot
        // change it halfway.
        QMutexLocker lock(&m_mutex);
        return m_texts;
    }

private:
    // Mutable so that the const Texts() can lock it.
    mutable QMutex m_mutex;
    QStringList m_texts;
};

// Lists the addressed items in no particular order, as the map's own registry does.
class UnorderedItemsContainer : public FakeItemsContainer
{
public:
    // Turns round whatever order the base class gives, so that trapFromSharedAddress does not pass
    // just because the devices happen to be listed in a convenient order.
    void GetAddressedUIDs(QList<quint64>* out) override
    {
        FakeItemsContainer::GetAddressedUIDs(out);
        std::reverse(out->begin(), out->end());
    }
};

// One BER element: tag, length, contents. The length is the one-byte short form, so the contents
// may be at most 127 bytes; from 128 on the byte would read as the start of a long-form length.
// The messages here stay below that: V2Message with community "traps" has 63 bytes of contents, 65
// in all.
QByteArray Tlv(char tag, const QByteArray& value)
{
    return QByteArray(1, tag) + QByteArray(1, char(value.size())) + value;
}

// A non-negative INTEGER's BER contents.
QByteArray BerNumber(int value)
{
    // Takes the number apart from its low byte upwards and puts each byte in front, which gives
    // the big-endian order BER wants: 299 becomes 01 2B. The loop body runs before the test, so 0
    // still gives one byte, as an INTEGER may not be empty.
    QByteArray bytes;
    do {
        bytes.prepend(char(value & 0xFF));
        value >>= 8;
    } while (value > 0);
    // BER integers are signed: a set top bit in the first byte would make the number negative. So
    // 200, which is C8, is sent as 00 C8.
    if (quint8(bytes.at(0)) & 0x80)
        bytes.prepend('\0');
    return bytes;
}

// An SNMPv2c message: a PDU of type `tag` (0xA7 SNMPv2-Trap, 0xA2 response, ...) with the
// given error status and two bindings, sysUpTime.0 and snmpTrapOID.0 = linkDown.
QByteArray V2Message(const QByteArray& community, char tag, int errorStatus)
{
    // The OIDs are in BER form, where the first byte joins the first two numbers: 2b is 43 = 40 *
    // 1 + 3, that is 1.3.
    const QByteArray upTime = Tlv(0x30, Tlv(0x06, QByteArray::fromHex("2b06010201010300")) + Tlv(0x43, "\x2a"));
    const QByteArray trapOid = Tlv(0x30, Tlv(0x06, QByteArray::fromHex("2b060106030101040100"))
                                             + Tlv(0x06, QByteArray::fromHex("2b0601060301010503")));
    // Request id 17, error status, error index, bindings. The status and the index are built with
    // an explicit length, because a zero byte in a string literal would end the string and leave
    // the INTEGER empty.
    const QByteArray pdu = Tlv(0x02, "\x11") + Tlv(0x02, QByteArray(1, char(errorStatus))) + Tlv(0x02, QByteArray(1, 0))
                           + Tlv(0x30, upTime + trapOid);
    // The version field holds 1 for SNMPv2c. The tag decides what kind of PDU the message is,
    // while the layout inside stays the same, so one function serves for traps, responses and
    // requests.
    return Tlv(0x30, Tlv(0x02, QByteArray(1, 1)) + Tlv(0x04, community) + Tlv(tag, pdu));
}

// An SNMPv1 Trap-PDU, enterprise-specific trap 1 of 1.3.6.1.4.1.32473.1, community
// "traps", with one binding: 1.3.6.1.4.1.32473.5.<stream> = <sequence>.
QByteArray V1Trap(int stream, int sequence)
{
    // The stream number is appended as the last part of the OID in a single byte, so it must be
    // below 128. The bytes 81 fd 59 before the 05 are 32473 in base 128: 1 * 16384 + 125 * 128 +
    // 89.
    const QByteArray binding =
        Tlv(0x30, Tlv(0x06, QByteArray::fromHex("2b0601040181fd5905") + char(stream)) + Tlv(0x02, BerNumber(sequence)));
    // The order is fixed by the v1 Trap-PDU: enterprise, agent address, generic trap, specific
    // trap, time stamp, bindings. Generic 6 says that the specific number counts. The address
    // holds zero bytes, so its length of 4 is given rather than taken from the string.
    const QByteArray pdu = Tlv(0x06, QByteArray::fromHex("2b0601040181fd5901"))
                           + Tlv(0x40, QByteArray("\x7f\x00\x00\x01", 4)) + Tlv(0x02, "\x06") + Tlv(0x02, "\x01")
                           + Tlv(0x43, "\x01") + Tlv(0x30, binding);
    // The version field holds 0 for SNMPv1, which goes with the A4 tag of its Trap-PDU.
    return Tlv(0x30, Tlv(0x02, QByteArray(1, 0)) + Tlv(0x04, "traps") + Tlv(char(0xA4), pdu));
}

// Messages of one logging category, collected while an instance lives.
class CategoryMessages
{
public:
    // One instance at a time: the state is static, because a Qt message handler is a plain
    // function. A second instance would save Handle() as its own predecessor, and messages of
    // other categories would then recurse without end. The category is kept as a pointer, so the
    // text must outlive the instance; the callers pass literals.
    explicit CategoryMessages(const char* category)
    {
        QMutexLocker lock(&s_mutex);
        s_category = category;
        s_messages.clear();
        // Installed after the list is emptied, so an instance does not show what an earlier one
        // collected.
        s_previous = qInstallMessageHandler(&CategoryMessages::Handle);
    }
    // The collected messages stay readable until the next instance clears them.
    ~CategoryMessages() { qInstallMessageHandler(s_previous); }
    // A list of its own: a shared one would be copied outside the lock while the SNMP
    // threads append to the original.
    static QStringList Messages()
    {
        QMutexLocker lock(&s_mutex);
        QStringList copy;
        copy.reserve(s_messages.size());
        for (const QString& message : std::as_const(s_messages))
            copy.append(message);
        return copy;
    }

private:
    // Called on whichever thread logs, the service's among them, hence the lock around the list. A
    // message of the chosen category is kept here and goes no further.
    static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        if (context.category && qstrcmp(context.category, s_category) == 0) {
            QMutexLocker lock(&s_mutex);
            s_messages.append(message);
            return;
        }
        // Other categories still reach the handler that was there before. The lock is not held, so
        // that handler may log in its turn.
        s_previous(type, context, message);
    }
    static inline const char* s_category = nullptr;
    static inline QtMessageHandler s_previous = nullptr;
    static inline QMutex s_mutex;
    static inline QStringList s_messages;
};

// What is written to standard error (by any thread) while a capture runs.
class StandardErrorCapture
{
public:
    // A failed QVERIFY returns from the test early; the destructor then gives the process its
    // standard error back.
    ~StandardErrorCapture() { Stop(); }
    // Redirects the descriptor itself rather than a stream object, so text that a library writes
    // from C on another thread is caught too. The original descriptor is kept as a duplicate for
    // Stop(). False means that the capture did not start.
    bool Start()
    {
        if (!m_file.open())
            return false;
        // Text buffered before the capture belongs to the original output, not to the file.
        fflush(stderr);
        m_saved = dup(STDERR_FILENO);
        return m_saved >= 0 && dup2(m_file.handle(), STDERR_FILENO) >= 0;
    }
    // Puts standard error back and returns what was captured. A second call, or one without a
    // successful dup(), returns nothing; that is how the destructor can call it after a test
    // already has.
    QByteArray Stop()
    {
        if (m_saved < 0)
            return {};
        // Flushed while the descriptor still points at the file, or the last buffered text would
        // go to the real standard error and be missing from the result.
        fflush(stderr);
        dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
        m_saved = -1;
        // The redirected descriptor shares its position with the file, so what was written has
        // moved it to the end; reading has to go back to the start.
        m_file.seek(0);
        return m_file.readAll();
    }

private:
    QTemporaryFile m_file;
    int m_saved = -1;
};

// CPU time in milliseconds that this process's threads other than the calling one have
// used so far, those that have ended included.
qint64 OtherThreadsCpuMs()
{
    // The process total includes threads that have ended, so a thread that is stopped and started
    // again between two calls does not make the difference drop. Subtracting the caller's own use
    // keeps the polling of the test itself out of the figure.
    rusage all{};
    rusage own{};
    getrusage(RUSAGE_SELF, &all);
    getrusage(RUSAGE_THREAD, &own);
    // User and system time together. For 1.2 s of user and 0.3 s of system time the seconds give
    // 1000 and the microseconds (200000 + 300000) / 1000 = 500, so 1500 ms.
    const auto ms = [](const rusage& usage) {
        return qint64(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000
               + qint64(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
    };
    return ms(all) - ms(own);
}

} // namespace

// Qt Test runs the slots in the order they are declared, on one object. Tests that move the trap
// port write the new one to m_f.settings.trapPort, which later tests send to. refusedAfterShutdown
// has to stay last, since nothing starts the service again after it.
class TestCSnmp : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    // Runs before each data row too, not just once per test function.
    void init();

    void errorText_data();
    void errorText();

    void getStoresBeforeSignal_data();
    void getStoresBeforeSignal();
    void getMissingOid();
    void identifiedReads();
    void getTimeout_data();
    void getTimeout();
    void walk_data();
    void walk();
    void stopWalk();
    void secondWalkRefused();
    void set_data();
    void set();
    void snmpV3_data();
    void snmpV3();
    void wrongV3PasswordAfterRightOne();
    void refusals();
    void noAddress_data();
    void noAddress();
    void addressKinds_data();
    void addressKinds();
    void addressFamilies_data();
    void addressFamilies();

    void trap_data();
    void trap();
    void trapDropped_data();
    void trapDropped();
    void trapPortBusy_data();
    void trapPortBusy();
    void trapPortWarning_data();
    void trapPortWarning();
    void socketsBeyondSelectLimit();
    void trapFromSharedAddress();
    void trapErrorStatus_data();
    void trapErrorStatus();
    void nonNotificationsIgnored();
    void trapsKeepSenderOrder();
    void trapsWhileLibraryBusy();
    void libraryLogIsRateLimited();

    void walkMatchesNetSnmpTools_data();
    void walkMatchesNetSnmpTools();
    void endlessWalk_data();
    void endlessWalk();

    void refusedAfterShutdown();

private:
    ItemParams DeviceParams(int version = 1) const;
    bool SendTrap(const QStringList& arguments);
    QList<FakeKernel::Raised> RaisedSince(int count) const;

    QTemporaryDir m_scripts;
    SnmpAgent m_agent;
    SnmpServiceFixture m_f;
    UnorderedItemsContainer m_items;
    // Declared after the fixture and the items, and so destroyed before them: the service works
    // with the kernel, settings and items it was given by pointer.
    CSnmp m_snmp;
};

// The default device, as a fresh copy that a test can change before it adds it. The version is 0
// for SNMPv1, 1 for v2c and 2 for v3, for reading and writing alike. The SNMPv3 fields are filled
// in for each version, so a test only has to ask for 2.
ItemParams TestCSnmp::DeviceParams(int version) const
{
    ItemParams params;
    params.type = 1;
    params.uid = Device;
    params.name = QStringLiteral("agent");
    params.address = QHostAddress(QStringLiteral("127.0.0.1"));
    // Known once the agent runs, so this is not to be called before initTestCase() has started it.
    params.snmpPort = m_agent.Port();
    params.readVersion = version;
    params.writeVersion = version;
    // The three communities differ, so a request or trap that goes out or is checked with the
    // wrong one fails instead of passing by chance.
    params.readCommunity = QStringLiteral("public");
    params.writeCommunity = QStringLiteral("private");
    params.trapCommunity = QStringLiteral("traps");
    params.catchTraps = true;
    // SNMPv3, when asked for: SHA/AES.
    params.authSecurityName = QStringLiteral("shaaes");
    params.authProtocol = 2;
    params.privProtocol = 4;
    params.authPassword = QStringLiteral("authpass1");
    params.privPassword = QStringLiteral("privpass1");
    return params;
}

// The order counts: the script has to be complete on disk before snmpd starts, as the agent's
// configuration names it, and the agent is up before the service that will ask it.
void TestCSnmp::initTestCase()
{
    const QString script = m_scripts.filePath(QStringLiteral("endless.py"));
    QFile file(script);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(EndlessAgentScript) > 0);
    file.close();
    // The community "opaque" sees the system group and the UCD tree, whose load averages
    // are Opaque-wrapped floats and whose disk counters are Counter64.
    m_agent.AlsoListenOnIpv6();
    // Both arguments are filled in at one go: %1, the subtree, appears twice, first as the OID
    // that snmpd hands over and then as the script's own argument, which becomes its base.
    QVERIFY2(m_agent.Start(QStringLiteral("view opaque included .1.3.6.1.2.1.1\n"
                                          "view opaque included .1.3.6.1.4.1.2021\n"
                                          "rocommunity opaque 127.0.0.1 -V opaque\n"
                                          "pass_persist .%1 /usr/bin/python3 %2 %1\n")
                               .arg(EndlessSubtree, script)),
             "snmpd did not start");
    QVERIFY(m_f.Start(&m_snmp, &m_items));
}

// After a full run this is the second Shutdown() of the same service, as refusedAfterShutdown has
// already made the first; after a run of chosen tests it is the one that stops the threads.
void TestCSnmp::cleanupTestCase()
{
    m_snmp.Shutdown();
}

void TestCSnmp::init()
{
    // Adding a device under the same UID again is how the tests change its parameters, so this
    // also undoes the address, version or passwords an earlier case left. Tests that look at
    // stored values remove the device first.
    m_items.AddDevice(DeviceParams());
    // Generous for a loaded machine; the time-out tests shorten it.
    m_f.settings.timeoutMs = 3000;
    m_f.settings.retries = 1;
}

// A test notes the number of events before it acts and reads those after that mark, so events of
// earlier tests do not count. With nothing new the list is empty; the call does not wait.
QList<FakeKernel::Raised> TestCSnmp::RaisedSince(int count) const
{
    return m_f.kernel.RaisedEvents().mid(count);
}

void TestCSnmp::errorText_data()
{
    // clang-format off
    QTest::addColumn<int>("kind");
    // The standard SNMP error-status numbers: 2 noSuchName, 4 readOnly, 5 genErr, 6 noAccess, 18
    // inconsistentName.
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("oid");
    // An expected text that ends in a comma and a space is only the beginning: errorText() takes
    // it as the sign of the fallback, whose rest comes from the library.
    QTest::addColumn<QString>("expected");
    const QString oid = QStringLiteral("1.3.6.1.2.1.1.5.0");
    QTest::newRow("get noSuchName") << int(SnmpRequest::Get) << 2 << oid << QStringLiteral("Переменная %1 не существует").arg(oid);
    QTest::newRow("set noSuchName") << int(SnmpRequest::Set) << 2 << oid << QStringLiteral("Переменная %1 не существует").arg(oid);
    QTest::newRow("set readOnly") << int(SnmpRequest::Set) << 4 << oid
                                  << QStringLiteral("Переменная %1 доступна только для чтения").arg(oid);
    // The same status 4 as in the row above, but the read-only wording belongs to a SET; a GET
    // gets the OID and the library's text.
    QTest::newRow("get readOnly falls back") << int(SnmpRequest::Get) << 4 << oid << oid + QStringLiteral(", ");
    QTest::newRow("walk genErr") << int(SnmpRequest::Walk) << 5 << oid
                                 << QStringLiteral("Невозможно получить значение переменной %1").arg(oid);
    QTest::newRow("set noAccess") << int(SnmpRequest::Set) << 6 << oid << QStringLiteral("Нет доступа к переменной %1").arg(oid);
    QTest::newRow("status 18 falls back") << int(SnmpRequest::Get) << 18 << oid << oid + QStringLiteral(", ");
    // Without an OID the place in the sentence stays empty, which leaves two spaces in a row.
    QTest::newRow("no error oid") << int(SnmpRequest::Get) << 2 << QString() << QStringLiteral("Переменная  не существует");
    // clang-format on
}

void TestCSnmp::errorText()
{
    QFETCH(int, kind);
    QFETCH(int, status);
    QFETCH(QString, oid);
    QFETCH(QString, expected);
    // A static call, so these cases need neither the agent nor a request.
    const QString text = CSnmp::ErrorText(kind, status, oid);
    if (expected.endsWith(QStringLiteral(", "))) {
        // The fallback ends with the library's own text for the status.
        QVERIFY2(text.startsWith(expected) && text.size() > expected.size(), qPrintable(text));
    } else {
        QCOMPARE(text, expected);
    }
}

// The second column says whether the read should also bring the poll signal, which goes with
// sysObjectID.
void TestCSnmp::getStoresBeforeSignal_data()
{
    QTest::addColumn<QString>("oid");
    QTest::addColumn<bool>("pollSignal");
    QTest::newRow("sysDescr") << SysDescr << false;
    QTest::newRow("sysObjectID") << SysObjectId << true;
}

// The stored value must be there by the time AsyncReadDone is emitted, since a listener may look
// it up at once. Looking after the wait would prove nothing: by then the value is stored in either
// order.
void TestCSnmp::getStoresBeforeSignal()
{
    QFETCH(QString, oid);
    QFETCH(bool, pollSignal);
    LockedTexts order;
    std::atomic_bool storedFirst{false};
    // A direct connection runs the lambda on the emitting thread at the moment of the signal.
    // Queued to the test's thread it would run later and could find a value that was stored after
    // the signal.
    auto done = connect(
        &m_snmp, &ISNMP::AsyncReadDone, this,
        [&](quint64 uid, int result) {
            storedFirst = m_items.Properties(uid).contains(oid);
            order.Append(QStringLiteral("done %1").arg(result));
        },
        Qt::DirectConnection);
    auto poll = connect(
        &m_snmp, &ISNMP::AsyncSNMPPollReadDone, this,
        [&](quint64, int result) { order.Append(QStringLiteral("poll %1").arg(result)); }, Qt::DirectConnection);
    QVERIFY(m_snmp.StartAsyncRead(Device, oid, 1, false));
    // "done 0" is appended after storedFirst is set, so once it is seen the flag has its final
    // value.
    QTRY_VERIFY_WITH_TIMEOUT(order.Texts().contains(QStringLiteral("done 0")), SignalWaitMs);
    // The lambdas hold references to locals of this function, so they must be gone before it
    // returns.
    disconnect(done);
    disconnect(poll);
    QVERIFY(storedFirst);
    // On success the poll signal comes before AsyncReadDone; after a time-out it is the other way
    // round, as getTimeout() expects.
    const QStringList expected = pollSignal ? QStringList{QStringLiteral("poll 0"), QStringLiteral("done 0")}
                                            : QStringList{QStringLiteral("done 0")};
    QCOMPARE(order.Texts(), expected);
}

// Asked with SNMPv1, where a missing OID is an error of the whole answer, noSuchName. SNMPv2c
// would answer without an error status and mark the single value as missing.
void TestCSnmp::getMissingOid()
{
    m_items.AddDevice(DeviceParams(0));
    const int before = m_f.kernel.RaisedEvents().size();
    SignalLog done(&m_snmp, &ISNMP::AsyncReadDone);
    const QString missing = QStringLiteral("1.3.6.1.2.1.1.99.0");
    QVERIFY(m_snmp.StartAsyncRead(Device, missing, 0, false));
    QVERIFY(SignalsArrived(done, 1));
    // In the done signals 0 stands for success, 1 for a time-out and 2 for an error, here and in
    // the tests below.
    QCOMPARE(done.first().at(1).toInt(), 2);
    const auto raised = RaisedSince(before);
    // Read without a further wait: the event has to be raised by the time the done signal has
    // come.
    QCOMPARE(raised.size(), 1);
    QCOMPARE(raised.first().id, QStringLiteral("zelvaneQuaxelEventSnmpGetError"));
    QCOMPARE(raised.first().parameters, QList<QVariant>{QStringLiteral("Переменная %1 не существует").arg(missing)});
    QCOMPARE(raised.first().uid, Device);
}

// Two GETs of one device in flight at once, each with its own outcome: each is told under
// the id its start gave, right after its AsyncReadDone.
void TestCSnmp::identifiedReads()
{
    m_items.AddDevice(DeviceParams(0));
    SignalLog identified(&m_snmp, &ISNMP::AsyncReadIdentified);
    QStringList order;
    // No connection type is given, and the receiver lives on the test's thread, so signals from
    // the service's threads are delivered there. That is why a plain list does here where the
    // direct connections need LockedTexts.
    const auto done = connect(&m_snmp, &ISNMP::AsyncReadDone, this,
                              [&order](quint64, int result) { order.append(QStringLiteral("done %1").arg(result)); });
    const auto told = connect(&m_snmp, &ISNMP::AsyncReadIdentified, this, [&order](quint64, quint64, int result) {
        order.append(QStringLiteral("identified %1").arg(result));
    });
    // The two reads go out on sessions 0 and 1 without waiting in between. Their ids must be
    // non-zero, as 0 means that nothing was sent.
    const quint64 missing = m_snmp.StartIdentifiedRead(Device, QStringLiteral("1.3.6.1.2.1.1.99.0"), 0, true);
    const quint64 found = m_snmp.StartIdentifiedRead(Device, SysDescr, 1, true);
    QVERIFY(missing != 0 && found != 0 && missing != found);
    QVERIFY(SignalsArrived(identified, 2));
    disconnect(done);
    disconnect(told);
    // Collected by id because the answers may come in either order.
    QMap<quint64, int> results;
    for (qsizetype i = 0; i < identified.size(); ++i) {
        QCOMPARE(identified.at(i).at(0).toULongLong(), Device);
        results.insert(identified.at(i).at(1).toULongLong(), identified.at(i).at(2).toInt());
    }
    QCOMPARE(results, (QMap<quint64, int>{{missing, 2}, {found, 0}}));
    // Whatever the order of the answers, the entries come in pairs such as "done 2", "identified
    // 2", "done 0", "identified 0". Each even entry, with its first word exchanged, must equal the
    // one after it. The text is copied first because replace() changes the string it is called on.
    for (qsizetype i = 0; i < order.size(); i += 2)
        QCOMPARE(order.at(i + 1), QString(order.at(i)).replace(QStringLiteral("done"), QStringLiteral("identified")));
    // A GET that does not leave has no id.
    QCOMPARE(m_snmp.StartIdentifiedRead(Device + 1000, SysDescr, 0, true), quint64(0));
}

void TestCSnmp::getTimeout_data()
{
    QTest::addColumn<bool>("quiet");
    QTest::addColumn<QString>("oid");
    QTest::newRow("event") << false << SysDescr;
    QTest::newRow("quiet") << true << SysDescr;
    QTest::newRow("poll signal") << false << SysObjectId;
}

void TestCSnmp::getTimeout()
{
    QFETCH(bool, quiet);
    QFETCH(QString, oid);
    ItemParams params = DeviceParams();
    // A port that was free a moment ago, so no agent is there to answer.
    params.snmpPort = SnmpAgent::FreeUdpPort();
    m_items.AddDevice(params);
    // One short try instead of the default 3 s with a retry, as the test has to sit out the whole
    // time.
    m_f.settings.timeoutMs = 300;
    m_f.settings.retries = 0;
    const int before = m_f.kernel.RaisedEvents().size();
    LockedTexts order;
    auto done = connect(
        &m_snmp, &ISNMP::AsyncReadDone, this, [&](quint64, int r) { order.Append(QStringLiteral("done %1").arg(r)); },
        Qt::DirectConnection);
    auto poll = connect(
        &m_snmp, &ISNMP::AsyncSNMPPollReadDone, this,
        [&](quint64, int r) { order.Append(QStringLiteral("poll %1").arg(r)); }, Qt::DirectConnection);
    QVERIFY(m_snmp.StartAsyncRead(Device, oid, 0, quiet));
    // The time-out is told by AsyncReadDone first and by the poll signal after it. The wait
    // compares the whole list, so it ends when both are in.
    QStringList expected{QStringLiteral("done 1")};
    if (oid == SysObjectId)
        expected << QStringLiteral("poll 1");
    QTRY_COMPARE_WITH_TIMEOUT(order.Texts(), expected, SignalWaitMs);
    disconnect(done);
    disconnect(poll);
    const auto raised = RaisedSince(before);
    // A quiet read still reports its end by signal; only the event is left out.
    if (quiet) {
        QVERIFY(raised.isEmpty());
    } else {
        QCOMPARE(raised.size(), 1);
        QCOMPARE(raised.first().id, QStringLiteral("zelvaneQuaxelEventSnmpGetTimeout"));
        QCOMPARE(raised.first().address, QHostAddress(QStringLiteral("127.0.0.1")));
    }
}

void TestCSnmp::walk_data()
{
    QTest::addColumn<int>("version");
    QTest::newRow("v1 get-next") << 0;
    QTest::newRow("v2c get-bulk") << 1;
}

// The same result is expected over get-next and get-bulk: one signal for each stored value,
// nothing outside the subtree and a single end signal.
void TestCSnmp::walk()
{
    QFETCH(int, version);
    // Takes the values stored by earlier tests with it. Otherwise the number stored could exceed
    // the number of signals counted below.
    m_items.RemoveDevice(Device);
    m_items.AddDevice(DeviceParams(version));
    SignalLog next(&m_snmp, &ISNMP::AsyncReadNext);
    SignalLog done(&m_snmp, &ISNMP::AsyncReadNextDone);
    QVERIFY(m_snmp.StartAsyncReadNext(Device, SystemGroup, 0));
    QVERIFY(SignalsArrived(done, 1));
    QCOMPARE(done.size(), 1);
    QCOMPARE(done.first().at(1).toInt(), 0);
    const QMap<QString, QVariant> stored = m_items.Properties(Device);
    QCOMPARE(next.size(), stored.size());
    // The system group has seven scalars, sysDescr to sysServices; an agent may add more rows
    // below it.
    QVERIFY(stored.size() >= 7);
    // The dot matters: 1.3.6.1.2.1.11.1.0 also begins with 1.3.6.1.2.1.1 but lies outside the
    // group.
    for (const QString& key : stored.keys())
        QVERIFY2(key.startsWith(SystemGroup + QLatin1Char('.')), qPrintable(key));
    QCOMPARE(stored.value(QStringLiteral("1.3.6.1.2.1.1.5.0")).toString(), QStringLiteral("quaxel-test-agent"));
}

void TestCSnmp::stopWalk()
{
    // With SNMPv1 each answer brings one value, so the count shows how soon the walk stopped; a
    // get-bulk answer would bring several at once.
    m_items.AddDevice(DeviceParams(0));
    SignalLog done(&m_snmp, &ISNMP::AsyncReadNextDone);
    std::atomic_int values{0};
    // Direct, so the stop is asked for on the emitting thread, while the first value is being told
    // and before the walk can go on. The counter is atomic because the test's thread reads it.
    auto counter = connect(
        &m_snmp, &ISNMP::AsyncReadNext, this,
        [&](quint64, int) {
            if (++values == 1)
                m_snmp.StopAsyncReadNext(Device);
        },
        Qt::DirectConnection);
    // Nearly the whole tree, so the walk is far from its natural end when it is stopped.
    QVERIFY(m_snmp.StartAsyncReadNext(Device, QStringLiteral("1.3.6.1"), 0));
    QTRY_VERIFY_WITH_TIMEOUT(values >= 1, SignalWaitMs);
    // The stopped walk releases the device at its next answer, which it keeps to itself: a
    // new walk is refused until then, and only the new one reports its end.
    bool started = false;
    // QTRY_VERIFY evaluates its expression once more after it has come true. Without the
    // remembered flag that would try to start yet another walk, which is refused while the new one
    // runs.
    const auto startAgain = [&] { return started = started || m_snmp.StartAsyncReadNext(Device, SystemGroup, 0); };
    QTRY_VERIFY_WITH_TIMEOUT(startAgain(), SignalWaitMs);
    // The counter is still connected, so a value of the new walk that is already in counts as
    // well; the limit of 2 leaves room for one.
    const int stoppedValues = values;
    QVERIFY(SignalsArrived(done, 1));
    disconnect(counter);
    QVERIFY2(stoppedValues <= 2, qPrintable(QString::number(stoppedValues)));
    // One end signal for two walks: the stopped one says nothing.
    QCOMPARE(done.size(), 1);
}

// A device has one walk at a time, whatever the session: the second call asks for session 1 and is
// still refused. Once the end signal is in, the device is free again.
void TestCSnmp::secondWalkRefused()
{
    SignalLog done(&m_snmp, &ISNMP::AsyncReadNextDone);
    QVERIFY(m_snmp.StartAsyncReadNext(Device, SystemGroup, 0));
    QVERIFY(!m_snmp.StartAsyncReadNext(Device, SystemGroup, 1));
    QVERIFY(SignalsArrived(done, 1));
    QCOMPARE(done.size(), 1);
    QVERIFY(m_snmp.StartAsyncReadNext(Device, SystemGroup, 1));
    // The log keeps the first signal, so the end of the second walk makes two.
    QVERIFY(SignalsArrived(done, 2));
}

void TestCSnmp::set_data()
{
    QTest::addColumn<QString>("writeCommunity");
    QTest::addColumn<int>("result");
    QTest::newRow("write community") << QStringLiteral("private") << 0;
    // The agent lets this community read but not write, so the SET is answered with an error and
    // not with silence.
    QTest::newRow("read community") << QStringLiteral("public") << 2;
}

void TestCSnmp::set()
{
    QFETCH(QString, writeCommunity);
    QFETCH(int, result);
    ItemParams params = DeviceParams();
    params.writeCommunity = writeCommunity;
    m_items.AddDevice(params);
    const int before = m_f.kernel.RaisedEvents().size();
    // The time in the text makes each run's value new, so a contact left by an earlier run cannot
    // pass for this one.
    const QString contact = QStringLiteral("noc-%1").arg(QDateTime::currentMSecsSinceEpoch());
    SignalLog written(&m_snmp, &ISNMP::AsyncWriteDone);
    QVERIFY(m_snmp.StartAsyncWrite(Device, SysContact, contact));
    QVERIFY(SignalsArrived(written, 1));
    QCOMPARE(written.first().at(1).toInt(), result);
    if (result != 0) {
        const auto raised = RaisedSince(before);
        QCOMPARE(raised.size(), 1);
        QCOMPARE(raised.first().id, QStringLiteral("zelvaneQuaxelEventSnmpSetError"));
        return;
    }
    // A successful answer to the SET is not enough: the value is read back from the agent and
    // compared with what was sent.
    SignalLog read(&m_snmp, &ISNMP::AsyncReadDone);
    QVERIFY(m_snmp.StartAsyncRead(Device, SysContact, 0, false));
    QVERIFY(SignalsArrived(read, 1));
    QCOMPARE(m_items.Properties(Device).value(SysContact).toString(), contact);
}

void TestCSnmp::snmpV3_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<int>("auth");
    QTest::addColumn<int>("priv");
    // The last two columns are the service's numbers for the protocols: 1 is MD5 and 2 SHA for
    // authentication; 1 is DES, 4 AES and 6 AES-256 for privacy.
    QTest::newRow("MD5/DES") << QStringLiteral("md5des") << 1 << 1;
    QTest::newRow("SHA/DES") << QStringLiteral("shades") << 2 << 1;
    QTest::newRow("SHA/AES") << QStringLiteral("shaaes") << 2 << 4;
    QTest::newRow("SHA/AES-256") << QStringLiteral("shaaes256") << 2 << 6;
}

void TestCSnmp::snmpV3()
{
    QFETCH(QString, user);
    QFETCH(int, auth);
    QFETCH(int, priv);
    ItemParams params = DeviceParams(2);
    // The user and the protocols must match an account of the agent. The passwords stay those of
    // DeviceParams(), the same for the four users.
    params.authSecurityName = user;
    params.authProtocol = auth;
    params.privProtocol = priv;
    m_items.AddDevice(params);
    SignalLog done(&m_snmp, &ISNMP::AsyncReadDone);
    QVERIFY(m_snmp.StartAsyncRead(Device, SysDescr, 0, false));
    QVERIFY(SignalsArrived(done, 1));
    QCOMPARE(done.first().at(1).toInt(), 0);
}

// The order is the point: the first read leaves the engine and the user known, and the changed
// password must still be used for the second read instead of keys from the first.
void TestCSnmp::wrongV3PasswordAfterRightOne()
{
    ItemParams params = DeviceParams(2);
    m_items.AddDevice(params);
    SignalLog done(&m_snmp, &ISNMP::AsyncReadDone);
    QVERIFY(m_snmp.StartAsyncRead(Device, SysDescr, 0, true));
    QVERIFY(SignalsArrived(done, 1));
    // Taken out of the log, so that the next wait for one signal does not end at once on this one.
    QCOMPARE(done.takeFirst().at(1).toInt(), 0);

    params.authPassword = QStringLiteral("wrongpass1");
    m_items.AddDevice(params);
    QVERIFY(m_snmp.StartAsyncRead(Device, SysDescr, 0, true));
    QVERIFY(SignalsArrived(done, 1));
    // Just not a success: a time-out and an error are equally acceptable.
    QVERIFY(done.takeFirst().at(1).toInt() != 0);
}

// These starts must return false at once, with no signal to follow: UID 0, an unknown UID, a
// session other than 0 and 1, a text that is no OID, and a privacy protocol that is not available.
void TestCSnmp::refusals()
{
    SignalLog done(&m_snmp, &ISNMP::AsyncReadDone);
    QVERIFY(!m_snmp.StartAsyncRead(0, SysDescr, 0, false));
    QVERIFY(!m_snmp.StartAsyncRead(999, SysDescr, 0, false));
    QVERIFY(!m_snmp.StartAsyncRead(Device, SysDescr, 2, false));
    QVERIFY(!m_snmp.StartAsyncRead(Device, QStringLiteral("not.an.oid"), 0, false));
    QVERIFY(!m_snmp.StartAsyncReadNext(999, SystemGroup, 0));
    QVERIFY(!m_snmp.StartAsyncWrite(0, SysContact, QStringLiteral("x")));
    ItemParams params = DeviceParams(2);
    params.authProtocol = 2;
    params.privProtocol = 2; // 3DES is not provided here
    m_items.AddDevice(params);
    QVERIFY(!m_snmp.StartAsyncRead(Device, SysDescr, 0, false));
    // Then a read that is taken: its answer is the only one, the refused reads sent nothing.
    m_items.AddDevice(DeviceParams());
    QVERIFY(m_snmp.StartAsyncRead(Device, SysDescr, 0, false));
    // One signal in the log, from the accepted read, shows that the refused ones did not report
    // later.
    QVERIFY(SignalsArrived(done, 1));
    QCOMPARE(done.size(), 1);
    QCOMPARE(done.first().at(0).toULongLong(), Device);
    QCOMPARE(done.first().at(1).toInt(), 0);
}

void TestCSnmp::noAddress_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("version");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("refusal");
    const QString none = QStringLiteral("0.0.0.0");
    const QString noAddress =
        QStringLiteral("У устройства нет IP-адреса: запрос не отправлен. Задайте адрес в параметрах устройства.");
    // The expected text quotes the address in the row's own spelling, the IPv4-mapped form
    // included.
    const auto notOneHost = [](const QString& address) {
        return QStringLiteral("Адрес %1 — не адрес одного устройства (широковещательный, групповой или из блока "
                              "0.0.0.0/8): запрос не отправлен. Задайте в параметрах устройства его собственный "
                              "IP-адрес.")
            .arg(address);
    };
    QTest::newRow("get v2c") << QStringLiteral("get") << 1 << none << noAddress;
    QTest::newRow("get v3") << QStringLiteral("get") << 2 << none << noAddress;
    QTest::newRow("walk v1") << QStringLiteral("walk") << 0 << none << noAddress;
    QTest::newRow("walk v3") << QStringLiteral("walk") << 2 << none << noAddress;
    QTest::newRow("set v2c") << QStringLiteral("set") << 1 << none << noAddress;
    // A host address made from a null text is unset, and gets the same message as 0.0.0.0.
    QTest::newRow("get, address never set") << QStringLiteral("get") << 1 << QString() << noAddress;
    // Addresses of many hosts or of none.
    const QStringList shared{QStringLiteral("255.255.255.255"), QStringLiteral("0.0.0.1"),
                             QStringLiteral("0.255.255.255"),   QStringLiteral("224.0.0.1"),
                             QStringLiteral("239.255.255.250"), QStringLiteral("ff02::1"),
                             QStringLiteral("ff0e::101"),       QStringLiteral("::ffff:255.255.255.255")};
    for (const QString& address : shared)
        QTest::addRow("get v2c, %s", qPrintable(address))
            << QStringLiteral("get") << 1 << address << notOneHost(address);
    QTest::newRow("walk v3, broadcast") << QStringLiteral("walk") << 2 << QStringLiteral("255.255.255.255")
                                        << notOneHost(QStringLiteral("255.255.255.255"));
    QTest::newRow("set v1, multicast") << QStringLiteral("set") << 0 << QStringLiteral("224.0.0.251")
                                       << notOneHost(QStringLiteral("224.0.0.251"));
}

// A device without an address, or with one that is not a single host's (a broadcast, a
// multicast group, 0.0.0.0/8), is not asked: nothing is sent (0.0.0.0 would reach this
// host's own agent, the others every host they name), and the request ends at once with
// an error that says why, not the library's.
void TestCSnmp::noAddress()
{
    QFETCH(QString, kind);
    QFETCH(int, version);
    QFETCH(QString, address);
    QFETCH(QString, refusal);
    // Where a datagram to 0.0.0.0 at the device's port would arrive.
    QUdpSocket catcher;
    QVERIFY(catcher.bind(QHostAddress::AnyIPv4, 0));
    ItemParams params = DeviceParams(version);
    params.address = QHostAddress(address);
    params.snmpPort = catcher.localPort();
    m_items.AddDevice(params);
    const int before = m_f.kernel.RaisedEvents().size();
    TestRequest request(&m_snmp, kind);
    // Unlike the cases in refusals(), the start returns true here: the request counts as taken,
    // and its failure is told through the done signal and an event.
    QVERIFY(request.Start(Device, QStringLiteral("x")));
    QVERIFY(SignalsArrived(request.done, 1));
    QCOMPARE(request.done.first().at(1).toInt(), 2);
    const auto raised = RaisedSince(before);
    QCOMPARE(raised.size(), 1);
    QCOMPARE(raised.first().id, request.ErrorEvent());
    QCOMPARE(raised.first().uid, Device);
    QCOMPARE(raised.first().parameters, QList<QVariant>{refusal});

    // The same request to the device with its address reaches the catcher, and is the
    // only thing that did.
    m_f.settings.timeoutMs = 200;
    // Besides saving time, no retries means one datagram: a repeated request would put a second
    // one into the catcher and break the check below.
    m_f.settings.retries = 0;
    params.address = QHostAddress(QStringLiteral("127.0.0.1"));
    m_items.AddDevice(params);
    // The catcher does not answer, so this read ends by its time-out; it is quiet and raises no
    // event.
    SignalLog reads(&m_snmp, &ISNMP::AsyncReadDone);
    QVERIFY(m_snmp.StartAsyncRead(Device, SysDescr, 0, true));
    QVERIFY(SignalsArrived(reads, 1));
    QVERIFY(catcher.hasPendingDatagrams());
    // The first datagram is that of the read just made. If one more is left, the refused request
    // was sent after all.
    catcher.receiveDatagram();
    QVERIFY(!catcher.hasPendingDatagrams());
}

void TestCSnmp::addressKinds_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("kind");
    const int host = SnmpAddress::Host;
    const int notOneHost = SnmpAddress::NotOneHost;
    // The edges of 0.0.0.0/8, of 224.0.0.0/4 and of ff00::/8.
    QTest::newRow("0.255.255.255") << QStringLiteral("0.255.255.255") << notOneHost;
    QTest::newRow("1.0.0.0") << QStringLiteral("1.0.0.0") << host;
    QTest::newRow("223.255.255.255") << QStringLiteral("223.255.255.255") << host;
    QTest::newRow("224.0.0.0") << QStringLiteral("224.0.0.0") << notOneHost;
    QTest::newRow("239.255.255.255") << QStringLiteral("239.255.255.255") << notOneHost;
    QTest::newRow("240.0.0.1") << QStringLiteral("240.0.0.1") << host;
    QTest::newRow("255.255.255.254") << QStringLiteral("255.255.255.254") << host;
    QTest::newRow("127.0.0.1") << QStringLiteral("127.0.0.1") << host;
    QTest::newRow("feff::1") << QStringLiteral("feff::1") << host;
    QTest::newRow("ff00::") << QStringLiteral("ff00::") << notOneHost;
    QTest::newRow("::1") << QStringLiteral("::1") << host;
    QTest::newRow("::ffff:224.0.0.1") << QStringLiteral("::ffff:224.0.0.1") << notOneHost;
    QTest::newRow("::ffff:10.0.0.1") << QStringLiteral("::ffff:10.0.0.1") << host;
    QTest::newRow("::") << QStringLiteral("::") << int(SnmpAddress::Unset);
}

void TestCSnmp::addressKinds()
{
    QFETCH(QString, address);
    QFETCH(int, kind);
    QCOMPARE(int(SnmpAddress::Classify(QHostAddress(address))), kind);
}

void TestCSnmp::addressFamilies_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("version");
    QTest::addColumn<bool>("walk");
    const QString ipv4 = QStringLiteral("127.0.0.1");
    const QString ipv6 = QStringLiteral("::1");
    const QString mapped = QStringLiteral("::ffff:127.0.0.1");
    QTest::newRow("IPv4 v1 get") << ipv4 << 0 << false;
    QTest::newRow("IPv4 v2c get") << ipv4 << 1 << false;
    QTest::newRow("IPv4 v3 get") << ipv4 << 2 << false;
    QTest::newRow("IPv6 v1 get") << ipv6 << 0 << false;
    QTest::newRow("IPv6 v2c get") << ipv6 << 1 << false;
    QTest::newRow("IPv6 v3 get") << ipv6 << 2 << false;
    QTest::newRow("IPv6 v2c walk") << ipv6 << 1 << true;
    QTest::newRow("IPv6 v3 walk") << ipv6 << 2 << true;
    QTest::newRow("IPv4-mapped v2c get") << mapped << 1 << false;
    QTest::newRow("IPv4-mapped v3 get") << mapped << 2 << false;
}

// The agent answers on 127.0.0.1 and on ::1 alike; SNMPv3 there needs the engine probe
// and its report to be taken from the IPv6 agent.
void TestCSnmp::addressFamilies()
{
    QFETCH(QString, address);
    QFETCH(int, version);
    QFETCH(bool, walk);
    // Nothing stored by an earlier case may pass for this one's answer.
    m_items.RemoveDevice(Device);
    ItemParams params = DeviceParams(version);
    params.address = QHostAddress(address);
    m_items.AddDevice(params);
    const QString sysName = QStringLiteral("1.3.6.1.2.1.1.5.0");
    // The signal has to fit the request: a walk ends with AsyncReadNextDone, and waiting for the
    // other would run into the time-out.
    SignalLog done(&m_snmp, walk ? &ISNMP::AsyncReadNextDone : &ISNMP::AsyncReadDone);
    QVERIFY(walk ? m_snmp.StartAsyncReadNext(Device, SystemGroup, 0)
                 : m_snmp.StartAsyncRead(Device, sysName, 0, false));
    QVERIFY(SignalsArrived(done, 1));
    QCOMPARE(done.first().at(1).toInt(), 0);
    const QMap<QString, QVariant> stored = m_items.Properties(Device);
    QCOMPARE(stored.value(sysName).toString(), QStringLiteral("quaxel-test-agent"));
    // sysName alone could come from a single GET; a second value of the group shows that the walk
    // went over the subtree.
    if (walk)
        QVERIFY(stored.contains(SysDescr));
}

// Sends an SNMPv1 trap with the snmptrap tool. The arguments follow its v1 form: community and
// target, enterprise, agent address, generic trap, specific trap, uptime, then an OID, a type
// letter and a value for each binding. True means that the tool ended well within 5 s; UDP does
// not tell whether the trap arrived, so callers wait for its effect.
bool TestCSnmp::SendTrap(const QStringList& arguments)
{
    QStringList all{QStringLiteral("-v"), QStringLiteral("1")};
    all << arguments;
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("MIBS"), QString());
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral("/usr/bin/snmptrap"), all);
    return process.waitForFinished(5000) && process.exitCode() == 0;
}

void TestCSnmp::trap_data()
{
    // clang-format off
    QTest::addColumn<QString>("generic");
    QTest::addColumn<QString>("trapOid");
    QTest::addColumn<QString>("eventId");
    const QString unknown = QStringLiteral("zelvaneQuaxelEventSnmpUnknownTrap");
    // The v1 generic numbers 0 to 5 become the standard trap OIDs ending in 1 to 6: generic 2
    // gives 1.3.6.1.6.3.1.1.5.3, linkDown. That is the one for which an event type of its own is
    // expected; the others fall to the unknown-trap event.
    for (int generic = 0; generic <= 5; ++generic)
        QTest::addRow("generic %d", generic) << QString::number(generic)
                                             << QStringLiteral("1.3.6.1.6.3.1.1.5.%1").arg(generic + 1)
                                             << (generic == 2 ? QStringLiteral("linkDown") : unknown);
    // For generic 6 the OID is made of the enterprise, a 0 and the specific number:
    // 1.3.6.1.4.1.32473.1, 0, 17.
    QTest::newRow("enterprise-specific") << QStringLiteral("6") << QStringLiteral("1.3.6.1.4.1.32473.1.0.17") << unknown;
    // clang-format on
}

void TestCSnmp::trap()
{
    QFETCH(QString, generic);
    QFETCH(QString, trapOid);
    QFETCH(QString, eventId);
    const int before = m_f.kernel.RaisedEvents().size();
    SignalLog traps(&m_snmp, &ISNMP::Trap);
    const QString target = QStringLiteral("127.0.0.1:%1").arg(m_f.settings.trapPort);
    // The specific number 17 is passed for each row but matters for generic 6 alone. The two
    // bindings have different types, a string and a time value.
    QVERIFY(SendTrap({QStringLiteral("-c"), QStringLiteral("traps"), target, QStringLiteral("1.3.6.1.4.1.32473.1"),
                      QStringLiteral("127.0.0.1"), generic, QStringLiteral("17"), QString(),
                      QStringLiteral("1.3.6.1.2.1.1.5.0"), QStringLiteral("s"), QStringLiteral("edge-1"),
                      QStringLiteral("1.3.6.1.2.1.1.3.0"), QStringLiteral("t"), QStringLiteral("4200")}));
    // One Trap signal for each binding, so two for this trap, but a single event.
    QTRY_COMPARE_WITH_TIMEOUT(traps.size(), 2, SignalWaitMs);
    QCOMPARE(traps.at(0).at(0).toULongLong(), Device);
    QCOMPARE(traps.at(0).at(1).toString(), QStringLiteral("1.3.6.1.2.1.1.5.0"));
    QTRY_COMPARE_WITH_TIMEOUT(RaisedSince(before).size(), 1, SignalWaitMs);
    const FakeKernel::Raised event = RaisedSince(before).first();
    QCOMPARE(event.id, eventId);
    QCOMPARE(event.uid, Device);
    // The trap's OID comes first, then three entries for each binding: its OID, its name from the
    // MIB and its value as text. Other tests count on these places, with the first binding's OID
    // at index 1 and its value at 3.
    QCOMPARE(event.parameters,
             (QList<QVariant>{trapOid, QStringLiteral("1.3.6.1.2.1.1.5.0"), QStringLiteral("sysName.0"),
                              QStringLiteral("edge-1"), QStringLiteral("1.3.6.1.2.1.1.3.0"),
                              QStringLiteral("sysUpTime.0"), QStringLiteral("4200")}));
    // A binding is stored on the device like the answer to a read.
    QCOMPARE(m_items.Properties(Device).value(QStringLiteral("1.3.6.1.2.1.1.5.0")).toString(),
             QStringLiteral("edge-1"));
}

// Only notifications are traps: any other message on the trap port, even from a device
// with its trap community and with an error status, is dropped and told in the library's
// log, and raises nothing.
void TestCSnmp::nonNotificationsIgnored()
{
    struct Message
    {
        const char* kind;
        char tag;
        int errorStatus;
    };
    // Response, get, set and report PDUs. The first also carries an error status, which
    // trapErrorStatus shows to be reported when a real notification has it.
    const QList<Message> messages{{"response with an error", char(0xA2), 5},
                                  {"response", char(0xA2), 0},
                                  {"get", char(0xA0), 0},
                                  {"set", char(0xA3), 0},
                                  {"report", char(0xA8), 0}};
    // The log lets a few lines through per second: this starts a second of its own.
    QTest::qWait(1100);
    CategoryMessages library("quaxel.snmp");
    const int before = m_f.kernel.RaisedEvents().size();
    SignalLog traps(&m_snmp, &ISNMP::Trap);
    QUdpSocket sender;
    for (const Message& message : messages) {
        const QByteArray bytes = V2Message("traps", message.tag, message.errorStatus);
        QVERIFY2(sender.writeDatagram(bytes, QHostAddress::LocalHost, quint16(m_f.settings.trapPort)) == bytes.size(),
                 message.kind);
    }
    // Then a trap from the same socket, which is handled after them.
    const QByteArray trap = V1Trap(0, 1);
    // The messages above should leave no event to wait for. This trap gives one: when its event is
    // there, they have been handled too.
    QCOMPARE(sender.writeDatagram(trap, QHostAddress::LocalHost, quint16(m_f.settings.trapPort)), qint64(trap.size()));
    QTRY_COMPARE_WITH_TIMEOUT(RaisedSince(before).size(), 1, SignalWaitMs);
    QCOMPARE(RaisedSince(before).first().id, QStringLiteral("zelvaneQuaxelEventSnmpUnknownTrap"));
    QCOMPARE(traps.size(), 1);
    const QStringList dropped = CategoryMessages::Messages().filter(QStringLiteral("not a notification"));
    // One log line for each dropped message, so none vanished without a word.
    QCOMPARE(dropped.size(), messages.size());
    QVERIFY2(dropped.first().contains(QStringLiteral("0xa2 from 127.0.0.1")), qPrintable(dropped.first()));
}

// The trap port is several sockets, but each sender's traps are handled in the order it
// sent them, also when several senders send at once.
void TestCSnmp::trapsKeepSenderOrder()
{
    constexpr int Streams = 4;
    constexpr int PerStream = 300;
    const int before = m_f.kernel.RaisedEvents().size();
    // A socket for each stream, so that each has a source port of its own and counts as a separate
    // sender. Held by pointer because a QUdpSocket cannot be moved into a vector.
    std::vector<std::unique_ptr<QUdpSocket>> senders;
    for (int stream = 0; stream < Streams; ++stream)
        senders.push_back(std::make_unique<QUdpSocket>());
    // The streams take turns, so their traps are mixed on the way in: 4 * 300 = 1200 in all.
    for (int sequence = 0; sequence < PerStream; ++sequence) {
        for (int stream = 0; stream < Streams; ++stream) {
            const QByteArray trap = V1Trap(stream, sequence);
            QCOMPARE(senders[std::size_t(stream)]->writeDatagram(trap, QHostAddress::LocalHost,
                                                                 quint16(m_f.settings.trapPort)),
                     qint64(trap.size()));
        }
        // At a pace any reader keeps up with: what is tested is the order, not the intake.
        if (sequence % 10 == 9)
            QThread::msleep(1);
    }
    QTRY_COMPARE_WITH_TIMEOUT(RaisedSince(before).size(), Streams * PerStream, SignalWaitMs);
    // The sequence number expected next from each stream. The streams may overtake one another,
    // but within one a gap, a repeat or a swap fails at once.
    QList<int> next(Streams, 0);
    for (const FakeKernel::Raised& event : RaisedSince(before)) {
        // Parameter 1 is the binding's OID, whose last number is the stream: 1.3.6.1.4.1.32473.5.3
        // gives 3.
        const int stream = event.parameters.value(1).toString().section(QLatin1Char('.'), -1).toInt();
        QVERIFY(stream >= 0 && stream < Streams);
        QCOMPARE(event.parameters.value(3).toString().toInt(), next[stream]);
        ++next[stream];
    }
}

// Traps that come while the library is busy elsewhere wait outside the socket's small
// default buffer: none of them is lost once the library is free again.
void TestCSnmp::trapsWhileLibraryBusy()
{
    // One trap as snmptrap makes it, caught on a port of ours.
    QUdpSocket catcher;
    QVERIFY(catcher.bind(QHostAddress::LocalHost, 0));
    QVERIFY(SendTrap({QStringLiteral("-c"), QStringLiteral("traps"),
                      QStringLiteral("127.0.0.1:%1").arg(catcher.localPort()), QStringLiteral("1.3.6.1.4.1.32473.1"),
                      QStringLiteral("127.0.0.1"), QStringLiteral("2"), QStringLiteral("0"), QString(),
                      QStringLiteral("1.3.6.1.2.1.2.2.1.1.1"), QStringLiteral("i"), QStringLiteral("1")}));
    QTRY_VERIFY_WITH_TIMEOUT(catcher.hasPendingDatagrams(), SignalWaitMs);
    // The raw bytes are sent again and again below, which is far faster than running the tool a
    // thousand times.
    const QByteArray packet = catcher.receiveDatagram().data();

    constexpr int Count = 1000;
    const int before = m_f.kernel.RaisedEvents().size();
    SignalLog traps(&m_snmp, &ISNMP::Trap);
    QUdpSocket sender;
    {
        // Held for the whole burst, so that no thread that needs the library can work on a trap
        // meanwhile. The datagrams must therefore be taken from the socket without this lock.
        // Leaving the block frees it, and the handling can catch up.
        QMutexLocker busy(&SnmpLibrary::Mutex());
        // Several times what the socket's buffer holds, at a pace any reader keeps up with.
        for (int i = 0; i < Count; ++i) {
            // A full receive buffer drops datagrams without telling the sender, so success here
            // says only that they were sent; the counts below show whether they came through.
            QCOMPARE(sender.writeDatagram(packet, QHostAddress::LocalHost, quint16(m_f.settings.trapPort)),
                     packet.size());
            if (i % 10 == 9)
                QThread::msleep(1);
        }
    }
    QTRY_COMPARE_WITH_TIMEOUT(traps.size(), Count, SignalWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(RaisedSince(before).size(), Count, SignalWaitMs);
    QCOMPARE(RaisedSince(before).last().uid, Device);
}

void TestCSnmp::trapDropped_data()
{
    QTest::addColumn<QString>("community");
    QTest::addColumn<bool>("catchTraps");
    QTest::addColumn<bool>("known");
    QTest::addColumn<bool>("raised");
    // A trap of a known device needs that device's trap community and its trap switch; one from an
    // unknown sender needs the community of the root.
    QTest::newRow("wrong community") << QStringLiteral("other") << true << true << false;
    QTest::newRow("catch-traps off") << QStringLiteral("traps") << false << true << false;
    QTest::newRow("unknown sender to root") << QStringLiteral("roottraps") << true << false << true;
    QTest::newRow("unknown sender, wrong community") << QStringLiteral("traps") << true << false << false;
}

void TestCSnmp::trapDropped()
{
    QFETCH(QString, community);
    QFETCH(bool, catchTraps);
    QFETCH(bool, known);
    QFETCH(bool, raised);
    ItemParams params = DeviceParams();
    params.catchTraps = catchTraps;
    if (!known)
        params.address = QHostAddress(QStringLiteral("192.0.2.1"));
    m_items.AddDevice(params);
    // Lets the root take traps from senders that are no device, with a community different from
    // the device's own.
    m_items.SetRootTraps(true, QStringLiteral("roottraps"));
    const int before = m_f.kernel.RaisedEvents().size();
    SignalLog traps(&m_snmp, &ISNMP::Trap);
    QVERIFY(SendTrap({QStringLiteral("-c"), community, QStringLiteral("127.0.0.1:%1").arg(m_f.settings.trapPort),
                      QStringLiteral("1.3.6.1.4.1.32473.1"), QStringLiteral("127.0.0.1"), QStringLiteral("0"),
                      QStringLiteral("0"), QString(), QStringLiteral("1.3.6.1.2.1.1.5.0"), QStringLiteral("s"),
                      QStringLiteral("x")}));
    if (raised) {
        QTRY_COMPARE_WITH_TIMEOUT(RaisedSince(before).size(), 1, SignalWaitMs);
        // UID 0 stands for the root.
        QCOMPARE(RaisedSince(before).first().uid, quint64(0));
        QCOMPARE(traps.first().at(0).toULongLong(), quint64(0));
    }
    // Then a trap the root takes, once the sender is no device: when it has arrived, so has
    // anything the first one raised.
    m_items.RemoveDevice(Device);
    QVERIFY(SendTrap({QStringLiteral("-c"), QStringLiteral("roottraps"),
                      QStringLiteral("127.0.0.1:%1").arg(m_f.settings.trapPort), QStringLiteral("1.3.6.1.4.1.32473.1"),
                      QStringLiteral("127.0.0.1"), QStringLiteral("0"), QStringLiteral("0"), QString(),
                      QStringLiteral("1.3.6.1.2.1.1.5.0"), QStringLiteral("s"), QStringLiteral("accepted")}));
    // The second trap, and before it the first if it was to be taken.
    const int count = raised ? 2 : 1;
    // The list may still be empty when this is first evaluated, and last() must not be called on
    // an empty list.
    QTRY_VERIFY_WITH_TIMEOUT(!RaisedSince(before).isEmpty()
                                 && RaisedSince(before).last().parameters.contains(QStringLiteral("accepted")),
                             SignalWaitMs);
    QCOMPARE(RaisedSince(before).size(), count);
    QCOMPARE(traps.size(), count);
    // The items are shared and init() does not reset this setting.
    m_items.SetRootTraps(false, QString());
}

void TestCSnmp::trapPortBusy_data()
{
    QTest::addColumn<bool>("shared");
    QTest::newRow("socket of another program") << false;
    // As a second instance of this program would hold it: the port would be shared out
    // between the two, each getting part of the traps.
    QTest::newRow("shared sockets of the same user") << true;
}

void TestCSnmp::trapPortBusy()
{
    QFETCH(bool, shared);
    const int busy = SnmpAgent::FreeUdpPort();
    // A plain socket, because SO_REUSEPORT has to be set before bind(). CLOEXEC keeps it out of
    // the snmptrap process, which would otherwise hold the port open after it is closed here.
    int blocker = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    // Closes the socket when a check fails early. On the normal way it is closed by hand and set
    // to -1, so it is not closed twice.
    auto closeBlocker = qScopeGuard([&] {
        if (blocker >= 0)
            ::close(blocker);
    });
    const int on = 1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(quint16(busy));
    // The option is set just for the shared row. The address is left zero, which means any local
    // address.
    QVERIFY(blocker >= 0 && (!shared || setsockopt(blocker, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on) == 0));
    QCOMPARE(bind(blocker, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    const int before = m_f.kernel.RaisedEvents().size();
    // The previous row's trap may still be raising its own event: only the port's count.
    const auto portEvents = [&] {
        QList<FakeKernel::Raised> events = RaisedSince(before);
        events.removeIf([](const FakeKernel::Raised& event) {
            return event.id != QStringLiteral("zelvaneQuaxelEventSnmpCantOpenTrapPort");
        });
        return events;
    };
    m_snmp.SetTrapListenPort(busy);
    const auto raised = portEvents();
    // The event is there when the call returns, and there is one for the port, however many
    // sockets the service tried to open.
    QCOMPARE(raised.size(), 1);
    QVERIFY(raised.first().parameters.isEmpty());
    QCOMPARE(raised.first().uid, quint64(0));
    // With no port to read, the trap thread waits instead of spinning: the service's
    // threads, the trap thread started again just now among them, stay idle meanwhile.
    const qint64 cpuBefore = OtherThreadsCpuMs();
    QTest::qWait(500);
    // Over the 500 ms a thread that loops without waiting would use close to 500 ms of CPU; the
    // limit of 100 leaves room for ordinary work.
    QVERIFY2(OtherThreadsCpuMs() - cpuBefore < 100, "a thread kept a CPU busy while no trap port was open");
    ::close(blocker);
    blocker = -1;
    // The same port is tried again once it is free.
    m_snmp.SetTrapListenPort(busy);
    // Still the one event of the first attempt, so the second try opened the port.
    QCOMPARE(portEvents().size(), 1);
    // The service now listens here, and the tests that follow take the port from the settings.
    m_f.settings.trapPort = busy;
    SignalLog traps(&m_snmp, &ISNMP::Trap);
    QVERIFY(SendTrap({QStringLiteral("-c"), QStringLiteral("traps"), QStringLiteral("127.0.0.1:%1").arg(busy),
                      QStringLiteral("1.3.6.1.4.1.32473.1"), QStringLiteral("127.0.0.1"), QStringLiteral("0"),
                      QStringLiteral("0"), QString(), QStringLiteral("1.3.6.1.2.1.1.5.0"), QStringLiteral("s"),
                      QStringLiteral("x")}));
    QTRY_COMPARE_WITH_TIMEOUT(traps.size(), 1, SignalWaitMs);
}

// A process with many open files gets socket numbers past FD_SETSIZE; requests and
// traps on them must still be served.
void TestCSnmp::socketsBeyondSelectLimit()
{
    // A descriptor set for select() holds numbers below FD_SETSIZE, so a larger one cannot be
    // waited on that way. With FD_SETSIZE at 1024 this asks for descriptors up to 1088, and the
    // limit is raised to 1152 to leave room for the sockets opened afterwards.
    constexpr int Wanted = FD_SETSIZE + 64;
    rlimit limit{};
    QCOMPARE(getrlimit(RLIMIT_NOFILE, &limit), 0);
    const rlimit saved = limit;
    if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max < rlim_t(Wanted + 64))
        QSKIP("the hard limit on open files is too low to pass FD_SETSIZE");
    limit.rlim_cur = Wanted + 64;
    QCOMPARE(setrlimit(RLIMIT_NOFILE, &limit), 0);
    QList<int> fillers;
    // Gives the descriptors and the old limit back even when a check fails; the later tests run in
    // the same process.
    auto release = qScopeGuard([&] {
        for (int fd : std::as_const(fillers))
            ::close(fd);
        setrlimit(RLIMIT_NOFILE, &saved);
    });
    // open() returns the lowest free number, so the gaps are filled from below until the wanted
    // number is reached or the limit stops it.
    for (int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC); fd >= 0 && fd < Wanted;
         fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC))
        fillers.append(fd);
    // With the numbers up to FD_SETSIZE - 1 in use, whatever is opened next lies beyond the limit.
    QVERIFY(!fillers.isEmpty() && fillers.last() >= FD_SETSIZE - 1);

    SignalLog done(&m_snmp, &ISNMP::AsyncReadDone);
    QVERIFY(m_snmp.StartAsyncRead(Device, SysDescr, 0, false));
    QVERIFY(SignalsArrived(done, 1));
    QCOMPARE(done.first().at(1).toInt(), 0);

    const int port = SnmpAgent::FreeUdpPort();
    // Moving to another port makes the service open its trap sockets now, while the low numbers
    // are taken.
    m_snmp.SetTrapListenPort(port);
    m_f.settings.trapPort = port;
    SignalLog traps(&m_snmp, &ISNMP::Trap);
    QVERIFY(SendTrap({QStringLiteral("-c"), QStringLiteral("traps"), QStringLiteral("127.0.0.1:%1").arg(port),
                      QStringLiteral("1.3.6.1.4.1.32473.1"), QStringLiteral("127.0.0.1"), QStringLiteral("0"),
                      QStringLiteral("0"), QString(), QStringLiteral("1.3.6.1.2.1.1.5.0"), QStringLiteral("s"),
                      QStringLiteral("x")}));
    QTRY_COMPARE_WITH_TIMEOUT(traps.size(), 1, SignalWaitMs);
}

void TestCSnmp::trapPortWarning_data()
{
    QTest::addColumn<bool>("privileged");
    QTest::newRow("port taken") << false;
    QTest::newRow("port below 1024") << true;
}

void TestCSnmp::trapPortWarning()
{
    QFETCH(bool, privileged);
    // Held here, so that it cannot be opened whether or not this user may open low ports.
    QUdpSocket blocker;
    // 162 is the standard SNMP trap port and lies in the range that needs a privilege; the other
    // row takes a free port, where the advice about privileges would mislead.
    const quint16 port = privileged ? 162 : quint16(SnmpAgent::FreeUdpPort());
    blocker.bind(QHostAddress::AnyIPv4, port);
    // Settings and a kernel of its own, so that the second service tries the blocked port while
    // the shared one keeps running on its own.
    FakeSettings settings;
    settings.trapPort = port;
    FakeKernel kernel;
    kernel.settings = &settings;
    kernel.smiData = m_f.smi;
    kernel.eventTypes = &m_f.eventTypes;
    kernel.itemsContainer = &m_items;
    // The service only reports the problem: the kernel tells the operator at start-up.
    ModalBoxAnswerer answerer;
    // Would close a message box if one came up, so that the test fails on the check below instead
    // of hanging in the box.
    answerer.AnswerBoxes(QMessageBox::Ok);
    CSnmp snmp;
    snmp.Init(&kernel);
    // Read before the shutdown, while the service still stands as Init() left it.
    const QString text = snmp.InitProblem();
    snmp.Shutdown();
    QVERIFY(answerer.SeenBoxes().isEmpty());
    QVERIFY2(text.contains(QString::number(port)), qPrintable(text));
    // Below 1024 the two ways out: another port, or the right to open low ones.
    QCOMPARE(text.contains(QStringLiteral("Порты ниже 1024")), privileged);
    QCOMPARE(text.contains(QStringLiteral("setcap cap_net_bind_service+ep")), privileged);
}

// Several devices share the sender's address: the trap goes to the lowest UID of them,
// whatever order the map lists its items in.
void TestCSnmp::trapFromSharedAddress()
{
    // The lowest UID is in the middle, so taking the first or the last entry in either direction
    // gives a wrong answer.
    const QList<quint64> sharing{40, 12, 31};
    for (quint64 uid : sharing) {
        ItemParams params = DeviceParams();
        params.uid = uid;
        m_items.AddDevice(params);
    }
    auto cleanup = qScopeGuard([&] {
        for (quint64 uid : sharing)
            m_items.RemoveDevice(uid);
    });
    // It has the same address and, with UID 7, would win over 12. init() adds it again for the
    // next test.
    m_items.RemoveDevice(Device);
    SignalLog traps(&m_snmp, &ISNMP::Trap);
    QVERIFY(SendTrap({QStringLiteral("-c"), QStringLiteral("traps"),
                      QStringLiteral("127.0.0.1:%1").arg(m_f.settings.trapPort), QStringLiteral("1.3.6.1.4.1.32473.1"),
                      QStringLiteral("127.0.0.1"), QStringLiteral("0"), QStringLiteral("0"), QString(),
                      QStringLiteral("1.3.6.1.2.1.1.5.0"), QStringLiteral("s"), QStringLiteral("x")}));
    QTRY_COMPARE_WITH_TIMEOUT(traps.size(), 1, SignalWaitMs);
    QCOMPARE(traps.first().at(0).toULongLong(), quint64(12));
}

void TestCSnmp::trapErrorStatus_data()
{
    QTest::addColumn<QByteArray>("community");
    QTest::addColumn<bool>("raised");
    QTest::newRow("the device's trap community") << QByteArray("traps") << true;
    QTest::newRow("another community") << QByteArray("other") << false;
}

// A notification that carries an error status is reported as such, once its sender
// passed the community check; nothing of it is stored.
void TestCSnmp::trapErrorStatus()
{
    QFETCH(QByteArray, community);
    QFETCH(bool, raised);
    const int before = m_f.kernel.RaisedEvents().size();
    SignalLog traps(&m_snmp, &ISNMP::Trap);
    QUdpSocket sender;
    // An SNMPv2-Trap PDU, so a notification by its type, with error status 5, genErr. The same
    // status in a response is dropped in nonNotificationsIgnored.
    const QByteArray message = V2Message(community, char(0xA7), 5);
    QCOMPARE(sender.writeDatagram(message, QHostAddress::LocalHost, quint16(m_f.settings.trapPort)),
             qint64(message.size()));
    if (!raised) {
        // A trap that is taken, from the same socket and so handled after the other.
        const QByteArray trap = V1Trap(0, 1);
        QCOMPARE(sender.writeDatagram(trap, QHostAddress::LocalHost, quint16(m_f.settings.trapPort)),
                 qint64(trap.size()));
        QTRY_COMPARE_WITH_TIMEOUT(RaisedSince(before).size(), 1, SignalWaitMs);
        // The one event is that of the second trap, so the first, from a sender that failed the
        // community check, raised nothing.
        QCOMPARE(RaisedSince(before).first().id, QStringLiteral("zelvaneQuaxelEventSnmpUnknownTrap"));
        return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(RaisedSince(before).size(), 1, SignalWaitMs);
    const FakeKernel::Raised event = RaisedSince(before).first();
    QCOMPARE(event.id, QStringLiteral("zelvaneQuaxelEventSnmpTrapError"));
    QCOMPARE(event.parameters, QList<QVariant>{QStringLiteral("(genError) A general failure occured")});
    QCOMPARE(event.uid, Device);
    QCOMPARE(event.address, QHostAddress(QStringLiteral("127.0.0.1")));
    // Its bindings are well formed but are not told one by one, as those of an ordinary trap would
    // be.
    QCOMPARE(traps.size(), 0);
}

// A sender of malformed packets makes the SNMP library complain about each; its lines go
// to the service's logging category, a few a second, and what was left out is counted.
void TestCSnmp::libraryLogIsRateLimited()
{
    constexpr int Flood = 100;
    // A v1 message with a PDU type that does not exist.
    const QByteArray bad =
        QByteArray::fromHex("302902010004067075626c6963af1c06082b0601040182fd29400401020304020100020100430100300000");
    // Started before the flood, to show that the library's lines do not also go to standard error.
    StandardErrorCapture standardError;
    QVERIFY(standardError.Start());
    CategoryMessages library("quaxel.snmp");
    // The lines shown, and those told as left out.
    const auto counted = [] {
        static const QRegularExpression droppedLine(QStringLiteral("(\\d+) further"));
        std::pair<int, qint64> count{0, 0};
        for (const QString& line : CategoryMessages::Messages()) {
            if (line.contains(QStringLiteral("Bad PDU type")))
                ++count.first;
            const QRegularExpressionMatch match = droppedLine.match(line);
            if (match.hasMatch())
                count.second += match.captured(1).toLongLong();
        }
        return count;
    };
    QElapsedTimer timer;
    timer.start();
    QUdpSocket sender;
    for (int i = 0; i < Flood; ++i)
        sender.writeDatagram(bad, QHostAddress::LocalHost, quint16(m_f.settings.trapPort));
    // A trap sent after the flood is told once the flood was read.
    SignalLog traps(&m_snmp, &ISNMP::Trap);
    // The log of traps is set up after the flood and before this trap, so the one signal awaited
    // is this trap's.
    sender.writeDatagram(V1Trap(0, 1), QHostAddress::LocalHost, quint16(m_f.settings.trapPort));
    QVERIFY(SignalsArrived(traps, 1));
    // The next line after a quiet second tells how many were left out: the limiter counts
    // by the clock.
    QTest::qWait(1100);
    sender.writeDatagram(bad, QHostAddress::LocalHost, quint16(m_f.settings.trapPort));
    // Shown and left out must add up to each malformed packet sent, 100 in the flood and 1 after
    // it: 10 shown and 91 reported as left out would do. A loss anywhere makes the sum fall short,
    // and the wait fails.
    QTRY_VERIFY_WITH_TIMEOUT(counted().first + counted().second == Flood + 1, SignalWaitMs);
    // The library tells each message to all its outputs before it reads the next datagram:
    // with the last one's line here, whatever the flood wrote elsewhere is written.
    const QByteArray written = standardError.Stop();
    QVERIFY2(!written.contains("Bad PDU type"), written.left(200).constData());
    // Rounded up, since a second that has just begun may bring its full share of lines: 1.4 s
    // counts as 2.
    const qint64 seconds = timer.elapsed() / 1000 + 1;
    QVERIFY2(counted().first <= SnmpLibraryLog::MaxLinesPerSecond * seconds,
             qPrintable(CategoryMessages::Messages().join(QLatin1Char('\n'))));
    // Makes sure the limit came into play; otherwise the checks above would also pass with no
    // limiter at work.
    QVERIFY(counted().second > 0);
}

void TestCSnmp::walkMatchesNetSnmpTools_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<QString>("tool");
    QTest::newRow("v1 get-next") << 0 << QStringLiteral("/usr/bin/snmpwalk");
    QTest::newRow("v2c get-bulk") << 1 << QStringLiteral("/usr/bin/snmpbulkwalk");
}

// A walk of the whole tree stores what Net-SNMP's own tools find: Opaque-wrapped floats
// included, and (for SNMPv2c) the Counter64 values an SNMPv1 walk never sees.
void TestCSnmp::walkMatchesNetSnmpTools()
{
    QFETCH(int, version);
    QFETCH(QString, tool);
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("MIBS"), QString());
    process.setProcessEnvironment(environment);
    // Numeric output with -On puts a dot before each OID, which the filter below relies on. The
    // community "opaque" confines both walks to the same two subtrees.
    process.start(tool, {QStringLiteral("-v"), version == 0 ? QStringLiteral("1") : QStringLiteral("2c"),
                         QStringLiteral("-c"), QStringLiteral("opaque"), QStringLiteral("-On"),
                         QStringLiteral("127.0.0.1:%1").arg(m_agent.Port()), QStringLiteral(".1")});
    QVERIFY(process.waitForFinished(SignalWaitMs) && process.exitCode() == 0);
    // One line per value; the tools end with a line of their own at the end of the view.
    QList<QByteArray> lines = process.readAllStandardOutput().trimmed().split('\n');
    // A value that runs over several lines leaves lines without a leading dot; they are dropped,
    // so that what remains is one line per value.
    lines.removeIf([](const QByteArray& line) { return !line.startsWith('.') || line.contains("No more variables"); });
    const bool sawFloat =
        std::any_of(lines.begin(), lines.end(), [](const QByteArray& line) { return line.contains("Opaque: Float"); });
    // Without a float in the tool's output the comparison would say nothing about Opaque values.
    QVERIFY(sawFloat);

    ItemParams params = DeviceParams(version);
    params.readCommunity = QStringLiteral("opaque");
    // Clears the values stored earlier, as the number of properties is compared with the tool's
    // lines.
    m_items.RemoveDevice(Device);
    m_items.AddDevice(params);
    SignalLog values(&m_snmp, &ISNMP::AsyncReadNext);
    SignalLog done(&m_snmp, &ISNMP::AsyncReadNextDone);
    QVERIFY(m_snmp.StartAsyncReadNext(Device, QStringLiteral("1"), 0));
    QVERIFY(SignalsArrived(done, 1));
    QCOMPARE(done.first().at(1).toInt(), 0);
    // Each value is told once and stored once, so a repeated or a lost OID upsets one of the two
    // counts.
    QCOMPARE(values.size(), lines.size());
    QCOMPARE(m_items.Properties(Device).size(), lines.size());
    // The first load average, an Opaque-wrapped float, in the Opaque's own bytes.
    QVERIFY2(m_items.Properties(Device)
                 .value(QStringLiteral("1.3.6.1.4.1.2021.10.1.6.1"))
                 .toString()
                 .startsWith(QStringLiteral("9F 78 04 ")),
             qPrintable(m_items.Properties(Device).value(QStringLiteral("1.3.6.1.4.1.2021.10.1.6.1")).toString()));
}

void TestCSnmp::endlessWalk_data()
{
    QTest::addColumn<qint64>("maxValues");
    QTest::addColumn<int>("maxMs");
    QTest::addColumn<QString>("mentioned");
    // Each row leaves one bound tight and the other far away, so it is clear which one ended the
    // walk. The last column is the figure the message must give; the time appears in seconds, 300
    // ms as 0.3.
    QTest::newRow("too many values") << qint64(500) << 600000 << QStringLiteral("500");
    QTest::newRow("too long") << qint64(1000000) << 300 << QStringLiteral("0.3");
}

// An agent whose next OID never leaves the subtree: the walk ends as a failure once it
// passes the stated bound, and says why.
void TestCSnmp::endlessWalk()
{
    QFETCH(qint64, maxValues);
    QFETCH(int, maxMs);
    QFETCH(QString, mentioned);
    m_snmp.SetWalkLimits(maxValues, maxMs);
    // The limits belong to the shared service, so they go back to the defaults even when a check
    // fails.
    auto defaults = qScopeGuard([&] { m_snmp.SetWalkLimits(CSnmp::DefaultWalkValues, CSnmp::DefaultWalkMs); });
    const int before = m_f.kernel.RaisedEvents().size();
    SignalLog values(&m_snmp, &ISNMP::AsyncReadNext);
    SignalLog done(&m_snmp, &ISNMP::AsyncReadNextDone);
    QVERIFY(m_snmp.StartAsyncReadNext(Device, EndlessSubtree, 1));
    QVERIFY(SignalsArrived(done, 1));
    QCOMPARE(done.first().at(1).toInt(), 2);
    // A bound on the number is exact: 500 values are told and no more. How many arrive within 300
    // ms depends on the machine, so there just a low minimum is asked for.
    if (maxValues < CSnmp::DefaultWalkValues)
        QCOMPARE(values.size(), maxValues);
    else
        QVERIFY(values.size() > 16);
    const auto raised = RaisedSince(before);
    QCOMPARE(raised.size(), 1);
    QCOMPARE(raised.first().id, QStringLiteral("zelvaneQuaxelEventSnmpGetNextError"));
    QCOMPARE(raised.first().parameters.size(), 1);
    const QString text = raised.first().parameters.first().toString();
    // The message has to name the subtree as well as the bound, so that the operator can tell
    // which walk was cut off and why.
    QVERIFY2(text.contains(EndlessSubtree) && text.contains(mentioned), qPrintable(text));
    // The device can be walked again.
    QVERIFY(m_snmp.StartAsyncReadNext(Device, SystemGroup, 0));
    // The second end signal shows that the broken-off walk released the device.
    QVERIFY(SignalsArrived(done, 2));
}

// After the shutdown a request must be turned away at the start. One that was accepted would have
// no running service to finish it, and its caller would wait for a signal in vain.
void TestCSnmp::refusedAfterShutdown()
{
    m_snmp.Shutdown();
    QVERIFY(!m_snmp.IsInitialised());
    QVERIFY(!m_snmp.StartAsyncRead(Device, SysDescr, 0, false));
    QVERIFY(!m_snmp.StartAsyncReadNext(Device, SystemGroup, 0));
    QVERIFY(!m_snmp.StartAsyncWrite(Device, SysContact, QStringLiteral("x")));
}

QTEST_MAIN(TestCSnmp)
#include "tst_csnmp.moc"
