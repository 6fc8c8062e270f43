// The SNMP service under the conditions of a real network: datagrams lost on the way
// (through a relay of ours), several SNMPv3 requests in flight on both request sessions,
// an SNMPv3 device that does not answer while others are asked, and cancels mid-walk.
#include "FakeItemsContainer.h"
#include "SnmpAgent.h"
#include "SnmpServiceFixture.h"
#include "SnmpSessionPool.h"
#include "UdpProxy.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkDatagram>
#include <QScopeGuard>
#include <QThread>
#include <QUdpSocket>
#include <QtTest>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

struct Credentials
{
    QString user;
    int auth = 0;
    int priv = 0;
    QString authPassword = QStringLiteral("authpass1");
    QString privPassword = QStringLiteral("privpass1");
};
Q_DECLARE_METATYPE(Credentials)

namespace {

const QString SysDescr = QStringLiteral("1.3.6.1.2.1.1.1.0");
const QString SysContact = QStringLiteral("1.3.6.1.2.1.1.4.0");
const QString SystemGroup = QStringLiteral("1.3.6.1.2.1.1");

constexpr quint64 Device = 7;
constexpr int SignalWaitMs = 15000;
// Short, so that lost datagrams cost little; the relay and the agent run on loopback.
constexpr int LossTimeoutMs = 250;
// For a resend that must be answered in time: the agent, the relay and the test share a
// loaded machine's cores, where an answer can take longer than the short one.
constexpr int AnsweredLossTimeoutMs = 1000;

// The results a request's done signal gave for one device.
QList<int> DoneOf(const TestRequest& request, quint64 uid)
{
    QList<int> results;
    for (qsizetype i = 0; i < request.done.size(); ++i) {
        const QList<QVariant> done = request.done.at(i);
        if (done.at(0).toULongLong() == uid)
            results.append(done.at(1).toInt());
    }
    return results;
}
// Longest a call on the GUI thread, or an answer beyond its normal time, may take: well
// under the 1 s time-out of the requests it must not wait for, and above what a loaded
// two-core machine's scheduling adds.
constexpr qint64 LockWaitBudgetMs = 400;

const Credentials ShaAes{QStringLiteral("shaaes"), 2, 4};

// Collects the results of one signal by device, from any thread, and when the last one
// came (in milliseconds of Clock()).
class Results : public QObject
{
public:
    template <typename Signal>
    Results(ISNMP* snmp, Signal signal)
    {
        m_clock.start();
        connect(
            snmp, signal, this,
            [this](quint64 uid, int result) {
                QMutexLocker lock(&m_mutex);
                m_results[uid].append(result);
                m_arrived[uid] = m_clock.elapsed();
            },
            Qt::DirectConnection);
    }
    qint64 Clock() const { return m_clock.elapsed(); }
    qint64 ArrivedAt(quint64 uid)
    {
        QMutexLocker lock(&m_mutex);
        return m_arrived.value(uid, -1);
    }
    QList<int> Of(quint64 uid)
    {
        QMutexLocker lock(&m_mutex);
        return m_results.value(uid);
    }
    int Count()
    {
        QMutexLocker lock(&m_mutex);
        int count = 0;
        for (const QList<int>& results : std::as_const(m_results))
            count += int(results.size());
        return count;
    }
    void Clear()
    {
        QMutexLocker lock(&m_mutex);
        m_results.clear();
    }

private:
    QElapsedTimer m_clock;
    QMutex m_mutex;
    QMap<quint64, QList<int>> m_results;
    QMap<quint64, qint64> m_arrived;
};

// Counts what is stored into one device while told to.
class WatchedItems : public FakeItemsContainer
{
public:
    void Watch(quint64 uid)
    {
        m_watched = uid;
        m_watching = true;
    }
    int StoredWhileWatched() const { return m_stored; }
    void SetPropertyByUID(quint64 uid, const QString& key, const QVariant& value) override
    {
        if (m_watching && uid == m_watched)
            ++m_stored;
        FakeItemsContainer::SetPropertyByUID(uid, key, value);
    }

private:
    std::atomic<quint64> m_watched{0};
    std::atomic_bool m_watching{false};
    std::atomic_int m_stored{0};
};

// Lets a test act in the middle of the stores into one device: `observer` runs at each
// store into it before the store is made. Counts the stores begun, and those ended, once
// `after` was set.
class ObservedItems : public FakeItemsContainer
{
public:
    void SetPropertyByUID(quint64 uid, const QString& key, const QVariant& value) override
    {
        if (uid != observed) {
            FakeItemsContainer::SetPropertyByUID(uid, key, value);
            return;
        }
        const bool begunAfter = after;
        if (observer)
            observer();
        FakeItemsContainer::SetPropertyByUID(uid, key, value);
        begun += begunAfter ? 1 : 0;
        ended += after ? 1 : 0;
    }

    // Set before the first request.
    quint64 observed = 0;
    std::function<void()> observer;
    std::atomic_bool after{false};
    std::atomic_int begun{0};
    std::atomic_int ended{0};
};

// A service of its own whose stores into Device a test observes, with Marker on the same
// agent: Marker's GET, sent after a walk of Device, is answered after all of the walk's.
struct ObservedService
{
    static constexpr quint64 Marker = Device + 1;

    bool ReadMarker()
    {
        SignalLog reads(&snmp, &ISNMP::AsyncReadDone);
        return snmp.StartAsyncRead(Marker, SysDescr, 0, false) && SignalsArrived(reads, 1);
    }

    ObservedItems items;
    SnmpServiceFixture fixture;
    CSnmp snmp;
};

// What a window hears of one device's walk: a receiver on the service's thread, connected
// the ordinary way, that may cancel every request as the first value comes.
class WalkWindow : public QObject
{
public:
    WalkWindow(ISNMP* snmp, quint64 uid, bool cancelAtFirstValue)
        : m_snmp(snmp)
        , m_uid(uid)
        , m_cancelAtFirstValue(cancelAtFirstValue)
    {
        connect(snmp, &ISNMP::AsyncReadNext, this, &WalkWindow::OnValue);
        connect(snmp, &ISNMP::AsyncReadNextDone, this, &WalkWindow::OnValue);
    }
    int values = 0;
    // Told after the cancel.
    int afterCancel = 0;
    bool cancelled = false;

private:
    void OnValue(quint64 uid, int)
    {
        if (uid != m_uid)
            return;
        ++values;
        afterCancel += cancelled ? 1 : 0;
        if (m_cancelAtFirstValue && !cancelled) {
            m_snmp->CancelAllRequests();
            cancelled = true;
        }
    }

    ISNMP* m_snmp;
    quint64 m_uid;
    bool m_cancelAtFirstValue;
};

// The state letter of one of this process's threads ('S' while it sleeps, as on a lock).
char ThreadState(pid_t thread)
{
    QFile stat(QStringLiteral("/proc/self/task/%1/stat").arg(thread));
    if (!stat.open(QIODevice::ReadOnly))
        return '?';
    const QByteArray line = stat.readAll();
    const qsizetype end = line.lastIndexOf(')');
    return end >= 0 && end + 2 < line.size() ? line.at(end + 2) : '?';
}

// The soft limit on open files lowered to `files` (the hard limit at most) while it lives.
class FileLimit
{
public:
    explicit FileLimit(rlim_t files)
    {
        m_set = getrlimit(RLIMIT_NOFILE, &m_saved) == 0;
        rlimit lowered = m_saved;
        lowered.rlim_cur = std::min(files, m_saved.rlim_max);
        m_set = m_set && setrlimit(RLIMIT_NOFILE, &lowered) == 0;
    }
    ~FileLimit()
    {
        if (m_set)
            setrlimit(RLIMIT_NOFILE, &m_saved);
    }
    bool IsSet() const { return m_set; }

private:
    rlimit m_saved{};
    bool m_set = false;
};

// Sockets this process has open.
int OpenSockets()
{
    const QDir descriptors(QStringLiteral("/proc/self/fd"));
    int sockets = 0;
    for (const QString& name : descriptors.entryList(QDir::System | QDir::NoDotAndDotDot)) {
        char target[64] = {};
        const QByteArray path = descriptors.filePath(name).toLocal8Bit();
        if (readlink(path.constData(), target, sizeof target - 1) > 0 && qstrncmp(target, "socket:", 7) == 0)
            ++sockets;
    }
    return sockets;
}

qint64 Elapsed(const std::function<void()>& call)
{
    QElapsedTimer timer;
    timer.start();
    call();
    return timer.elapsed();
}

// The contents of the BER element at `*at` in `data`, which must have tag `tag`; `*at`
// moves past it. Empty, with `*at` at the end, when the element is not there.
QByteArray BerTake(const QByteArray& data, qsizetype* at, char tag)
{
    qsizetype i = *at;
    if (i + 2 > data.size() || data.at(i) != tag) {
        *at = data.size();
        return {};
    }
    qsizetype length = quint8(data.at(i + 1));
    i += 2;
    if (length & 0x80) {
        const int octets = int(length & 0x7F);
        length = 0;
        for (int k = 0; k < octets && i < data.size(); ++k, ++i)
            length = length * 256 + quint8(data.at(i));
    }
    *at = std::min(i + length, data.size());
    return data.mid(i, length);
}

QByteArray BerElement(char tag, const QByteArray& contents)
{
    QByteArray length;
    if (contents.size() < 0x80) {
        length.append(char(contents.size()));
    } else {
        length.append(char(0x82)).append(char(contents.size() >> 8)).append(char(contents.size() & 0xFF));
    }
    return QByteArray(1, tag) + length + contents;
}

// An SNMPv3 report, for the message `request`, that the engine it was sent to is unknown
// and that the sender's is `engine`: what a replaced agent sends.
QByteArray UnknownEngineReport(const QByteArray& request, const QByteArray& engine)
{
    qsizetype at = 0;
    const QByteArray message = BerTake(request, &at, 0x30);
    at = 0;
    BerTake(message, &at, 0x02);
    const QByteArray header = BerTake(message, &at, 0x30);
    const QByteArray securityParameters = BerTake(message, &at, 0x04);
    qsizetype h = 0;
    const QByteArray messageId = BerTake(header, &h, 0x02);
    qsizetype p = 0;
    const QByteArray usm = BerTake(securityParameters, &p, 0x30);
    qsizetype u = 0;
    for (int skipped = 0; skipped < 3; ++skipped)
        BerTake(usm, &u, skipped == 0 ? char(0x04) : char(0x02));
    const QByteArray user = BerTake(usm, &u, 0x04);
    const auto integer = [](int value) { return BerElement(0x02, QByteArray(1, char(value))); };
    const QByteArray unknownEngineIds = QByteArray::fromHex("2b060106030f01010400");
    const QByteArray binding = BerElement(0x30, BerElement(0x06, unknownEngineIds) + BerElement(0x41, "\x01"));
    const QByteArray report = BerElement(char(0xA8), integer(0) + integer(0) + integer(0) + BerElement(0x30, binding));
    const QByteArray scoped = BerElement(0x30, BerElement(0x04, engine) + BerElement(0x04, {}) + report);
    const QByteArray usmReply =
        BerElement(0x30, BerElement(0x04, engine) + integer(1) + integer(1) + BerElement(0x04, user)
                             + BerElement(0x04, {}) + BerElement(0x04, {}));
    const QByteArray replyHeader = BerElement(0x30, BerElement(0x02, messageId) + BerElement(0x02, "\x7f\xff")
                                                        + BerElement(0x04, QByteArray(1, '\0')) + integer(3));
    return BerElement(0x30, integer(3) + replyHeader + BerElement(0x04, usmReply) + scoped);
}

// Relays one client's datagrams to an SNMPv3 agent on loopback and back. While forging,
// it first answers each request with a report that the agent was replaced by one with
// another engine, sent from elsewhere, or from the relay's own address and port in place
// of the agent's answer.
class ReportForger : public QObject
{
public:
    enum Source
    {
        Nowhere,
        RelayPort,
        OtherPort,
        OtherAddress
    };

    explicit ReportForger(int agentPort)
        : m_agentPort(quint16(agentPort))
    {
        connect(&m_front, &QUdpSocket::readyRead, this, &ReportForger::FromClient);
        connect(&m_back, &QUdpSocket::readyRead, this, &ReportForger::FromAgent);
    }
    bool Start()
    {
        const QHostAddress local(QHostAddress::LocalHost);
        return m_front.bind(local, 0) && m_back.bind(local, 0) && m_otherPort.bind(local, 0)
               && m_otherAddress.bind(QHostAddress(QStringLiteral("127.0.0.2")), m_front.localPort());
    }
    int Port() const { return m_front.localPort(); }
    void Forge(Source source) { m_source = source; }
    int Forged() const { return m_forged; }

private:
    void FromClient()
    {
        while (m_front.hasPendingDatagrams()) {
            const QNetworkDatagram datagram = m_front.receiveDatagram();
            m_client = datagram.senderAddress();
            m_clientPort = quint16(datagram.senderPort());
            QUdpSocket* forger = m_source == RelayPort      ? &m_front
                                 : m_source == OtherPort    ? &m_otherPort
                                 : m_source == OtherAddress ? &m_otherAddress
                                                            : nullptr;
            if (forger) {
                forger->writeDatagram(
                    UnknownEngineReport(datagram.data(), QByteArray::fromHex("80007e5b0471756178656c99")), m_client,
                    m_clientPort);
                ++m_forged;
            }
            // From the relay's own port the report takes the place of the agent's answer,
            // which would otherwise race with it.
            if (m_source != RelayPort)
                m_back.writeDatagram(datagram.data(), QHostAddress::LocalHost, m_agentPort);
        }
    }
    void FromAgent()
    {
        while (m_back.hasPendingDatagrams())
            m_front.writeDatagram(m_back.receiveDatagram().data(), m_client, m_clientPort);
    }

    quint16 m_agentPort;
    QUdpSocket m_front;
    QUdpSocket m_back;
    QUdpSocket m_otherPort;
    QUdpSocket m_otherAddress;
    QHostAddress m_client;
    quint16 m_clientPort = 0;
    Source m_source = Nowhere;
    int m_forged = 0;
};

} // namespace

class TestSnmpNetwork : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    // First, while the shared service has no session open that could close in the middle
    // of its count of this process's sockets.
    void sessionsSharedBoundedAndClosedWhenIdle();
    void sessionBoundFollowsFileLimit_data();
    void sessionBoundFollowsFileLimit();
    void lostDatagrams_data();
    void lostDatagrams();
    void requestsInFlightSurviveLoss();
    void concurrentV3SameCredentials();
    void concurrentV3OtherCredentials_data();
    void concurrentV3OtherCredentials();
    void v3SecurityFailureText_data();
    void v3SecurityFailureText();
    void libraryLockWaits_data();
    void libraryLockWaits();
    void shutdownDuringDeadV3Request();
    void walkAfterCancel();
    void cancelIsSilent();
    void cancelIsSilentForQueuedReceivers();
    void cancelFromWithinStoresStopsThem();
    void cancelWaitsForStoreUnderWay();
    void replacedAgent_data();
    void replacedAgent();
    void engineReportOnlyFromAgent_data();
    void engineReportOnlyFromAgent();
    void thousandsUnderFileLimit();

private:
    ItemParams Params(quint64 uid, int version, int port, const Credentials& credentials = ShaAes) const;
    QList<FakeKernel::Raised> RaisedSince(int count) const { return m_f.kernel.RaisedEvents().mid(count); }
    qint64 HealthyGetMs(quint64 uid);
    bool StartObserved(ObservedService* service) const;

    SnmpAgent m_agent;
    std::unique_ptr<UdpProxy> m_proxy;
    SnmpServiceFixture m_f;
    FakeItemsContainer m_items;
    CSnmp m_snmp;
};

ItemParams TestSnmpNetwork::Params(quint64 uid, int version, int port, const Credentials& credentials) const
{
    ItemParams params;
    params.type = 1;
    params.uid = uid;
    params.name = QStringLiteral("agent");
    params.address = QHostAddress(QStringLiteral("127.0.0.1"));
    params.snmpPort = port;
    params.readVersion = version;
    params.writeVersion = version;
    params.readCommunity = QStringLiteral("public");
    params.writeCommunity = QStringLiteral("private");
    params.authSecurityName = credentials.user;
    params.noAuthSecurityName = credentials.user;
    params.authProtocol = credentials.auth;
    params.privProtocol = credentials.priv;
    params.authPassword = credentials.authPassword;
    params.privPassword = credentials.privPassword;
    return params;
}

bool TestSnmpNetwork::StartObserved(ObservedService* service) const
{
    service->items.observed = Device;
    if (!service->fixture.Start(&service->snmp, &service->items))
        return false;
    service->items.AddDevice(Params(Device, 1, m_agent.Port()));
    service->items.AddDevice(Params(ObservedService::Marker, 1, m_agent.Port()));
    return true;
}

void TestSnmpNetwork::initTestCase()
{
    QVERIFY2(m_agent.Start(QStringLiteral("createUser authonly SHA authpass1\n"
                                          "rwuser authonly auth\n")),
             "snmpd did not start");
    m_proxy = std::make_unique<UdpProxy>(m_agent.Port());
    QVERIFY(m_proxy->Start());
    QVERIFY(m_f.Start(&m_snmp, &m_items));
}

void TestSnmpNetwork::cleanupTestCase()
{
    m_snmp.Shutdown();
}

void TestSnmpNetwork::init()
{
    m_f.settings.timeoutMs = 3000;
    m_f.settings.retries = 1;
    m_proxy->DropAll(false);
    m_proxy->DropNext(0);
    m_proxy->ResetCount();
}

void TestSnmpNetwork::lostDatagrams_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("version");
    QTest::addColumn<bool>("dropAll");
    const QStringList versions{QStringLiteral("v1"), QStringLiteral("v2c"), QStringLiteral("v3")};
    for (const QString& kind : {QStringLiteral("get"), QStringLiteral("walk"), QStringLiteral("set")}) {
        for (int version = 0; version < 3; ++version) {
            QTest::addRow("%s %s, first datagram lost", qPrintable(kind), qPrintable(versions.at(version)))
                << kind << version << false;
            QTest::addRow("%s %s, every datagram lost", qPrintable(kind), qPrintable(versions.at(version)))
                << kind << version << true;
        }
    }
}

// With one retry, a lost first datagram costs a resend and nothing else; a device that
// never answers gets exactly one resend and then one time-out. An SNMPv3 device is then
// asked once for its engine, in case it was replaced by one with another.
void TestSnmpNetwork::lostDatagrams()
{
    QFETCH(QString, kind);
    QFETCH(int, version);
    QFETCH(bool, dropAll);
    m_f.settings.timeoutMs = dropAll ? LossTimeoutMs : AnsweredLossTimeoutMs;
    m_f.settings.retries = 1;
    m_items.RemoveDevice(Device);
    m_items.AddDevice(Params(Device, version, m_proxy->Port()));
    if (kind == QStringLiteral("set")) {
        // Written first without loss, so that what the lossy SET writes can be told apart.
        SignalLog written(&m_snmp, &ISNMP::AsyncWriteDone);
        QVERIFY(m_snmp.StartAsyncWrite(Device, SysContact, QStringLiteral("before")));
        QVERIFY(SignalsArrived(written, 1));
        QCOMPARE(written.first().at(1).toInt(), 0);
    }
    m_proxy->ResetCount();
    if (dropAll)
        m_proxy->DropAll(true);
    else
        m_proxy->DropNext(1);
    const int before = m_f.kernel.RaisedEvents().size();

    const QString contact = QStringLiteral("noc-%1").arg(QDateTime::currentMSecsSinceEpoch());
    TestRequest request(&m_snmp, kind);
    QVERIFY(request.Start(Device, contact));
    QVERIFY(SignalsArrived(request.done, 1));
    // Any further resend or signal of the request would come before a request of the same
    // kind, started now, times out with the same settings: its resend and time-out are due
    // later on the same session's thread.
    constexpr quint64 Unanswered = Device + 2;
    m_items.AddDevice(Params(Unanswered, 1, SnmpAgent::FreeUdpPort()));
    const auto removeUnanswered = qScopeGuard([this] { m_items.RemoveDevice(Unanswered); });
    QVERIFY(request.Start(Unanswered, contact));
    QTRY_VERIFY_WITH_TIMEOUT(DoneOf(request, Unanswered) == QList<int>{1}, SignalWaitMs);
    m_proxy->DropAll(false);
    QCOMPARE(DoneOf(request, Device).size(), 1);
    QList<FakeKernel::Raised> raised = RaisedSince(before);
    raised.removeIf([](const FakeKernel::Raised& event) { return event.uid == Unanswered; });

    if (dropAll) {
        QCOMPARE(request.done.first().at(1).toInt(), 1);
        QCOMPARE(m_proxy->Received(), version == 2 ? 3 : 2);
        QCOMPARE(raised.size(), 1);
        QCOMPARE(raised.first().id, request.TimeoutEvent());
        QCOMPARE(raised.first().uid, Device);
        return;
    }
    QCOMPARE(request.done.first().at(1).toInt(), 0);
    QVERIFY2(raised.isEmpty(), raised.isEmpty() ? "" : qPrintable(raised.first().id));
    if (kind == QStringLiteral("get")) {
        QVERIFY(m_items.Properties(Device).contains(SysDescr));
    } else if (kind == QStringLiteral("walk")) {
        QVERIFY(m_items.Properties(Device).size() >= 7);
    } else {
        // The agent applied what the resend carried, and the service said so.
        SignalLog read(&m_snmp, &ISNMP::AsyncReadDone);
        QVERIFY(m_snmp.StartAsyncRead(Device, SysContact, 0, false));
        QVERIFY(SignalsArrived(read, 1));
        QCOMPARE(m_items.Properties(Device).value(SysContact).toString(), contact);
    }
}

// Several requests on both sessions, the first datagrams of some of them lost.
void TestSnmpNetwork::requestsInFlightSurviveLoss()
{
    m_f.settings.timeoutMs = LossTimeoutMs;
    m_f.settings.retries = 1;
    constexpr int Devices = 6;
    for (int i = 0; i < Devices; ++i)
        m_items.AddDevice(Params(100 + quint64(i), i % 3, m_proxy->Port()));
    Results reads(&m_snmp, &ISNMP::AsyncReadDone);
    m_proxy->DropNext(3);
    for (int i = 0; i < Devices; ++i)
        QVERIFY(m_snmp.StartAsyncRead(100 + quint64(i), SysDescr, i % 2, false));
    QTRY_COMPARE_WITH_TIMEOUT(reads.Count(), Devices, SignalWaitMs);
    for (int i = 0; i < Devices; ++i)
        QCOMPARE(reads.Of(100 + quint64(i)), QList<int>{0});
}

// Requests for one user of one engine, all with the right keys, at once on both sessions.
void TestSnmpNetwork::concurrentV3SameCredentials()
{
    constexpr int Devices = 8;
    constexpr int Rounds = 30;
    for (int i = 0; i < Devices; ++i)
        m_items.AddDevice(Params(200 + quint64(i), 2, m_agent.Port()));
    Results reads(&m_snmp, &ISNMP::AsyncReadDone);
    for (int round = 0; round < Rounds; ++round) {
        reads.Clear();
        for (int i = 0; i < Devices; ++i)
            QVERIFY(m_snmp.StartAsyncRead(200 + quint64(i), SysDescr, i % 2, true));
        QTRY_COMPARE_WITH_TIMEOUT(reads.Count(), Devices, SignalWaitMs);
        for (int i = 0; i < Devices; ++i)
            QVERIFY2(reads.Of(200 + quint64(i)) == QList<int>{0},
                     qPrintable(QStringLiteral("round %1, device %2: %3")
                                    .arg(round)
                                    .arg(i)
                                    .arg(reads.Of(200 + quint64(i)).value(0))));
    }
}

void TestSnmpNetwork::concurrentV3OtherCredentials_data()
{
    QTest::addColumn<Credentials>("wrong");
    QTest::addColumn<int>("wrongResult");
    Credentials wrongAuth = ShaAes;
    wrongAuth.authPassword = QStringLiteral("wrongpass1");
    Credentials wrongPriv = ShaAes;
    wrongPriv.privPassword = QStringLiteral("wrongpass1");
    // The agent cannot read what is enciphered with another key, and stays silent.
    QTest::newRow("wrong authentication password") << wrongAuth << 2;
    QTest::newRow("wrong privacy password") << wrongPriv << 1;
}

// Right and wrong passwords for the same user of the same engine in flight together:
// neither borrows the other's keys.
void TestSnmpNetwork::concurrentV3OtherCredentials()
{
    QFETCH(Credentials, wrong);
    QFETCH(int, wrongResult);
    constexpr int Rounds = 20;
    m_f.settings.timeoutMs = LossTimeoutMs;
    m_f.settings.retries = 0;
    const QList<quint64> right{300, 301};
    const QList<quint64> wrongOnes{302, 303};
    for (quint64 uid : right)
        m_items.AddDevice(Params(uid, 2, m_agent.Port()));
    for (quint64 uid : wrongOnes)
        m_items.AddDevice(Params(uid, 2, m_agent.Port(), wrong));
    Results reads(&m_snmp, &ISNMP::AsyncReadDone);
    for (int round = 0; round < Rounds; ++round) {
        reads.Clear();
        QVERIFY(m_snmp.StartAsyncRead(right.at(0), SysDescr, 0, true));
        QVERIFY(m_snmp.StartAsyncRead(wrongOnes.at(0), SysDescr, 1, true));
        QVERIFY(m_snmp.StartAsyncRead(right.at(1), SysDescr, 1, true));
        QVERIFY(m_snmp.StartAsyncRead(wrongOnes.at(1), SysDescr, 0, true));
        QTRY_COMPARE_WITH_TIMEOUT(reads.Count(), 4, SignalWaitMs);
        for (quint64 uid : right)
            QVERIFY2(reads.Of(uid) == QList<int>{0},
                     qPrintable(QStringLiteral("round %1: right keys gave %2").arg(round).arg(reads.Of(uid).value(0))));
        for (quint64 uid : wrongOnes)
            QVERIFY2(reads.Of(uid) == QList<int>{wrongResult},
                     qPrintable(QStringLiteral("round %1: wrong keys gave %2").arg(round).arg(reads.Of(uid).value(0))));
    }
}

void TestSnmpNetwork::v3SecurityFailureText_data()
{
    QTest::addColumn<Credentials>("credentials");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("event");
    QTest::addColumn<QList<QVariant>>("parameters");
    Credentials wrongAuth = ShaAes;
    wrongAuth.authPassword = QStringLiteral("wrongpass1");
    Credentials wrongPriv = ShaAes;
    wrongPriv.privPassword = QStringLiteral("wrongpass1");
    Credentials unknown = ShaAes;
    unknown.user = QStringLiteral("nosuchuser");
    const Credentials authOnlyAskedForPrivacy{QStringLiteral("authonly"), 2, 4};
    const QString error = QStringLiteral("zelvaneQuaxelEventSnmpGetError");
    // clang-format off
    QTest::newRow("wrong authentication password")
        << wrongAuth << 2 << error
        << QList<QVariant>{QStringLiteral("Authentication failure (incorrect password, community or key)")};
    QTest::newRow("unknown user") << unknown << 2 << error << QList<QVariant>{QStringLiteral("Unknown user name")};
    QTest::newRow("security level the user lacks")
        << authOnlyAskedForPrivacy << 2 << error << QList<QVariant>{QStringLiteral("Unsupported security level")};
    Credentials shortPassword = ShaAes;
    shortPassword.authPassword = QStringLiteral("short");
    QTest::newRow("password too short for keys")
        << shortPassword << 2 << error
        << QList<QVariant>{QStringLiteral("Пароль SNMPv3 пользователя shaaes короче 8 символов: задайте в параметрах "
                                          "устройства пароль не короче 8 символов.")};
    // What the agent cannot decipher it drops without a report: a time-out, not an error.
    QTest::newRow("wrong privacy password")
        << wrongPriv << 1 << QStringLiteral("zelvaneQuaxelEventSnmpGetTimeout") << QList<QVariant>{};
    // clang-format on
}

// The operator reads the library's own reason for an SNMPv3 security failure.
void TestSnmpNetwork::v3SecurityFailureText()
{
    QFETCH(Credentials, credentials);
    QFETCH(int, result);
    QFETCH(QString, event);
    QFETCH(QList<QVariant>, parameters);
    m_f.settings.timeoutMs = LossTimeoutMs;
    m_f.settings.retries = 0;
    m_items.AddDevice(Params(Device, 2, m_agent.Port(), credentials));
    const int before = m_f.kernel.RaisedEvents().size();
    SignalLog done(&m_snmp, &ISNMP::AsyncReadDone);
    QVERIFY(m_snmp.StartAsyncRead(Device, SysDescr, 1, false));
    QVERIFY(SignalsArrived(done, 1));
    QCOMPARE(done.first().at(1).toInt(), result);
    const auto raised = RaisedSince(before);
    QCOMPARE(raised.size(), 1);
    QCOMPARE(raised.first().id, event);
    QCOMPARE(raised.first().parameters, parameters);
}

qint64 TestSnmpNetwork::HealthyGetMs(quint64 uid)
{
    Results reads(&m_snmp, &ISNMP::AsyncReadDone);
    const qint64 start = reads.Clock();
    if (!m_snmp.StartAsyncRead(uid, SysDescr, 1, false))
        return -1;
    if (!QTest::qWaitFor([&] { return reads.Count() > 0; }, SignalWaitMs))
        return -1;
    return reads.Of(uid) == QList<int>{0} ? reads.ArrivedAt(uid) - start : -1;
}

void TestSnmpNetwork::libraryLockWaits_data()
{
    QTest::addColumn<int>("v3Requests");
    QTest::addColumn<bool>("deviceDead");
    QTest::newRow("an SNMPv3 device that does not answer") << 1 << true;
    QTest::newRow("40 SNMPv3 requests queued") << 40 << false;
}

// SNMPv3 work on session 0 (engine discovery, key derivation) neither delays a GET on
// session 1 nor the calls made on the GUI thread.
void TestSnmpNetwork::libraryLockWaits()
{
    QFETCH(int, v3Requests);
    QFETCH(bool, deviceDead);
    m_f.settings.timeoutMs = 1000;
    m_f.settings.retries = 1;
    constexpr quint64 Healthy = 400;
    m_items.AddDevice(Params(Healthy, 1, m_agent.Port()));
    // Passwords of their own, so that no keys are known from earlier tests.
    Credentials credentials = ShaAes;
    credentials.user = QStringLiteral("shades");
    credentials.priv = 1;
    for (int i = 0; i < v3Requests; ++i)
        m_items.AddDevice(Params(500 + quint64(i), 2, deviceDead ? m_proxy->Port() : m_agent.Port(), credentials));
    m_proxy->DropAll(deviceDead);

    qint64 normal = 0;
    for (int i = 0; i < 3; ++i) {
        const qint64 ms = HealthyGetMs(Healthy);
        QVERIFY(ms >= 0);
        normal = std::max(normal, ms);
    }

    Results reads(&m_snmp, &ISNMP::AsyncReadDone);
    qint64 longestCall = 0;
    for (int i = 0; i < v3Requests; ++i)
        longestCall =
            std::max(longestCall, Elapsed([&] { m_snmp.StartAsyncRead(500 + quint64(i), SysDescr, 0, true); }));
    QTest::qWait(100);
    const qint64 healthyStart = reads.Clock();
    QVERIFY(m_snmp.StartAsyncRead(Healthy, SysDescr, 1, false));
    const int port = SnmpAgent::FreeUdpPort();
    const qint64 trapPortCall = Elapsed([&] { m_snmp.SetTrapListenPort(port); });
    longestCall = std::max(longestCall, trapPortCall);
    longestCall = std::max(longestCall, Elapsed([&] { m_snmp.StopAsyncReadNext(Healthy); }));
    QTRY_VERIFY_WITH_TIMEOUT(!reads.Of(Healthy).isEmpty(), SignalWaitMs);
    const qint64 healthy = reads.Of(Healthy) == QList<int>{0} ? reads.ArrivedAt(Healthy) - healthyStart : -1;
    qInfo("GET on the other session: %lld ms (normally %lld ms); SetTrapListenPort: %lld ms; "
          "longest GUI-thread call: %lld ms",
          healthy, normal, trapPortCall, longestCall);

    QTRY_COMPARE_WITH_TIMEOUT(reads.Count(), v3Requests + 1, SignalWaitMs);
    m_snmp.SetTrapListenPort(m_f.settings.trapPort);
    m_proxy->DropAll(false);
    QVERIFY(healthy >= 0);
    QVERIFY2(healthy <= normal + LockWaitBudgetMs, qPrintable(QString::number(healthy)));
    QVERIFY2(longestCall <= LockWaitBudgetMs, qPrintable(QString::number(longestCall)));
    for (int i = 0; i < v3Requests; ++i)
        QCOMPARE(reads.Of(500 + quint64(i)), QList<int>{deviceDead ? 1 : 0});
}

// Shutting the service down while an SNMPv3 device is being discovered does not wait for
// its time-outs.
void TestSnmpNetwork::shutdownDuringDeadV3Request()
{
    SnmpServiceFixture other;
    other.settings.timeoutMs = 1000;
    other.settings.retries = 1;
    Credentials credentials = ShaAes;
    credentials.user = QStringLiteral("md5des");
    credentials.auth = 1;
    credentials.priv = 1;
    m_items.AddDevice(Params(Device, 2, m_proxy->Port(), credentials));
    m_proxy->DropAll(true);
    auto snmp = std::make_unique<CSnmp>();
    QVERIFY(other.Start(snmp.get(), &m_items));
    QVERIFY(snmp->StartAsyncRead(Device, SysDescr, 0, false));
    QTest::qWait(100);
    const qint64 shutdown = Elapsed([&] { snmp->Shutdown(); });
    const qint64 destruction = Elapsed([&] { snmp.reset(); });
    qInfo("Shutdown: %lld ms; destruction: %lld ms", shutdown, destruction);
    m_proxy->DropAll(false);
    QVERIFY2(shutdown <= LockWaitBudgetMs, qPrintable(QString::number(shutdown)));
    QVERIFY2(destruction <= LockWaitBudgetMs, qPrintable(QString::number(destruction)));
}

// A cancel in the middle of a walk releases the device: it can be walked again.
void TestSnmpNetwork::walkAfterCancel()
{
    m_items.RemoveDevice(Device);
    m_items.AddDevice(Params(Device, 0, m_agent.Port()));
    Results walks(&m_snmp, &ISNMP::AsyncReadNextDone);
    SignalLog values(&m_snmp, &ISNMP::AsyncReadNext);
    QVERIFY(m_snmp.StartAsyncReadNext(Device, QStringLiteral("1.3.6.1"), 0));
    QTRY_VERIFY_WITH_TIMEOUT(!values.isEmpty(), SignalWaitMs);
    m_snmp.CancelAllRequests();
    QTest::qWait(100);
    const qsizetype afterCancel = values.size();
    QVERIFY(walks.Of(Device).isEmpty());

    m_items.RemoveDevice(Device);
    m_items.AddDevice(Params(Device, 0, m_agent.Port()));
    QVERIFY(m_snmp.StartAsyncReadNext(Device, SystemGroup, 1));
    QTRY_COMPARE_WITH_TIMEOUT(walks.Count(), 1, SignalWaitMs);
    QCOMPARE(walks.Of(Device), QList<int>{0});
    const QMap<QString, QVariant> stored = m_items.Properties(Device);
    QCOMPARE(values.size() - afterCancel, stored.size());
    for (const QString& oid : stored.keys())
        QVERIFY2(oid.startsWith(SystemGroup + QLatin1Char('.')), qPrintable(oid));
}

// Once CancelAllRequests has returned, nothing of a long walk cancelled in the middle of
// an answer is stored or told, neither the rest of that answer's values nor the answer
// to the request the walk had sent ahead.
void TestSnmpNetwork::cancelIsSilent()
{
    constexpr quint64 Marker = Device + 1;
    WatchedItems items;
    SnmpServiceFixture fixture;
    CSnmp snmp;
    QVERIFY(fixture.Start(&snmp, &items));
    items.AddDevice(Params(Device, 1, m_agent.Port()));
    items.AddDevice(Params(Marker, 1, m_agent.Port()));
    std::atomic_int values{0};
    std::atomic_bool cancelled{false};
    std::atomic_int toldAfterCancel{0};
    connect(
        &snmp, &ISNMP::AsyncReadNext, this,
        [&](quint64, int) {
            toldAfterCancel += cancelled ? 1 : 0;
            ++values;
            // A slow receiver: each answer's values take a while to tell, and the cancel
            // comes in the middle of one.
            QThread::usleep(500);
        },
        Qt::DirectConnection);
    connect(
        &snmp, &ISNMP::AsyncReadNextDone, this, [&](quint64, int) { toldAfterCancel += cancelled ? 1 : 0; },
        Qt::DirectConnection);
    QVERIFY(snmp.StartAsyncReadNext(Device, QStringLiteral("1"), 0));
    QTRY_VERIFY_WITH_TIMEOUT(values >= 100, SignalWaitMs);
    snmp.CancelAllRequests();
    cancelled = true;
    items.Watch(Device);

    // Sent after the walk's last request, on the same session of the same agent: its
    // answer comes after that one's.
    Results reads(&snmp, &ISNMP::AsyncReadDone);
    QVERIFY(snmp.StartAsyncRead(Marker, SysDescr, 0, false));
    QTRY_COMPARE_WITH_TIMEOUT(reads.Of(Marker), QList<int>{0}, SignalWaitMs);
    QCOMPARE(toldAfterCancel.load(), 0);
    QCOMPARE(items.StoredWhileWatched(), 0);
    snmp.Shutdown();
}

// A window on the service's thread cancels as the first value of a long walk comes: the
// answer's other values, handled on a request session's thread and on their way to the
// window, are not told, nor anything of the walk after; a later request's answer is.
void TestSnmpNetwork::cancelIsSilentForQueuedReceivers()
{
    constexpr quint64 Marker = Device + 1;
    m_items.AddDevice(Params(Device, 1, m_agent.Port()));
    m_items.AddDevice(Params(Marker, 1, m_agent.Port()));
    const auto removeDevices = qScopeGuard([this] {
        m_items.RemoveDevice(Device);
        m_items.RemoveDevice(Marker);
    });
    WalkWindow window(&m_snmp, Device, true);
    QVERIFY(m_snmp.StartAsyncReadNext(Device, QStringLiteral("1"), 0));
    QTRY_VERIFY_WITH_TIMEOUT(window.cancelled, SignalWaitMs);
    // Sent after the walk's last request, on the same session of the same agent: its
    // answer is told after anything of the walk could be.
    SignalLog reads(&m_snmp, &ISNMP::AsyncReadDone);
    QVERIFY(m_snmp.StartAsyncRead(Marker, SysDescr, 0, false));
    QVERIFY(SignalsArrived(reads, 1));
    QCOMPARE(reads.first().at(0).toULongLong(), Marker);
    QCOMPARE(window.values, 1);
    QCOMPARE(window.afterCancel, 0);
}

// An observer of the stores into a walked device cancels every request in the middle of
// an answer: none of that answer's further values is stored, nor told.
void TestSnmpNetwork::cancelFromWithinStoresStopsThem()
{
    ObservedService service;
    QVERIFY(StartObserved(&service));
    ObservedItems& items = service.items;
    CSnmp& snmp = service.snmp;
    items.observer = [&] {
        if (!items.after) {
            snmp.CancelAllRequests();
            items.after = true;
        }
    };
    WalkWindow window(&snmp, Device, false);
    QVERIFY(snmp.StartAsyncReadNext(Device, QStringLiteral("1"), 0));
    QTRY_VERIFY_WITH_TIMEOUT(items.after, SignalWaitMs);
    QVERIFY(service.ReadMarker());
    QCOMPARE(items.begun.load(), 0);
    QCOMPARE(window.values, 0);
    snmp.Shutdown();
}

// A cancel on another thread that comes while a walk's value is being stored returns
// only once the answer's stores are over; nothing is stored or told after it returned.
void TestSnmpNetwork::cancelWaitsForStoreUnderWay()
{
    ObservedService service;
    QVERIFY(StartObserved(&service));
    ObservedItems& items = service.items;
    CSnmp& snmp = service.snmp;
    std::thread canceller;
    std::atomic<pid_t> cancellerId{0};
    std::atomic_bool cancelStarted{false};
    items.observer = [&] {
        if (canceller.joinable())
            return;
        canceller = std::thread([&] {
            cancellerId = pid_t(gettid());
            cancelStarted = true;
            snmp.CancelAllRequests();
            items.after = true;
        });
        // The store goes on once the cancel waits, or has returned.
        QDeadlineTimer deadline(SignalWaitMs);
        while (!deadline.hasExpired() && !(items.after || (cancelStarted && ThreadState(cancellerId) == 'S')))
            QThread::yieldCurrentThread();
    };
    WalkWindow window(&snmp, Device, false);
    QVERIFY(snmp.StartAsyncReadNext(Device, QStringLiteral("1"), 0));
    QTRY_VERIFY_WITH_TIMEOUT(items.after, SignalWaitMs);
    canceller.join();
    const int told = window.values;
    QVERIFY(service.ReadMarker());
    QCOMPARE(items.ended.load(), 0);
    QCOMPARE(window.values, told);
    snmp.Shutdown();
}

void TestSnmpNetwork::replacedAgent_data()
{
    QTest::addColumn<QString>("request");
    // A time-out longer than the wait for the result: only the report can end it in time.
    QTest::newRow("GET answered by a report") << QStringLiteral("report");
    QTest::newRow("GET lost on the way") << QStringLiteral("lost");
    QTest::newRow("walk in progress") << QStringLiteral("walk");
}

// An SNMPv3 agent replaced at the same address and port by one with another engine and
// no memory of the old one: a request on the learnt engine, answered by the new agent's
// report that it does not know that engine or not answered at all, learns the new engine
// and succeeds, and so do the next ones.
void TestSnmpNetwork::replacedAgent()
{
    QFETCH(QString, request);
    m_f.settings.timeoutMs = request == QStringLiteral("report") ? 3 * SignalWaitMs
                             : request == QStringLiteral("lost") ? 3000
                                                                 : 1000;
    m_f.settings.retries = request == QStringLiteral("walk") ? 1 : 0;
    SnmpAgent agent;
    QVERIFY(agent.Start(QStringLiteral("exactEngineID 0x80007e5b0471756178656c01\n")));
    UdpProxy proxy(agent.Port());
    QVERIFY(proxy.Start());
    m_items.AddDevice(Params(Device, 2, proxy.Port()));
    Results reads(&m_snmp, &ISNMP::AsyncReadDone);
    QVERIFY(m_snmp.StartAsyncRead(Device, SysDescr, 0, true));
    QTRY_COMPARE_WITH_TIMEOUT(reads.Of(Device), QList<int>{0}, SignalWaitMs);
    const QString replacement = QStringLiteral("exactEngineID 0x80007e5b0471756178656c02\n");
    const int before = m_f.kernel.RaisedEvents().size();
    reads.Clear();

    if (request == QStringLiteral("report")) {
        QVERIFY(agent.Restart(replacement));
        QVERIFY(m_snmp.StartAsyncRead(Device, SysDescr, 1, false));
        QTRY_COMPARE_WITH_TIMEOUT(reads.Of(Device), QList<int>{0}, SignalWaitMs);
    } else if (request == QStringLiteral("lost")) {
        // Replaced before the request goes out: however long the agent takes to start,
        // the request's time-out comes after the new agent listens.
        proxy.ResetCount();
        proxy.DropAll(true);
        QVERIFY(agent.Restart(replacement));
        QVERIFY(m_snmp.StartAsyncRead(Device, SysDescr, 1, false));
        QTRY_COMPARE_WITH_TIMEOUT(proxy.Received(), 1, SignalWaitMs);
        proxy.DropAll(false);
        QTRY_COMPARE_WITH_TIMEOUT(reads.Of(Device), QList<int>{0}, SignalWaitMs);
    } else {
        // The agent is stopped as the first answer's values come, so that the walk's next
        // request waits in its socket and is lost with it; the resend reaches the new one.
        std::atomic_int values{0};
        auto pause = connect(
            &m_snmp, &ISNMP::AsyncReadNext, this,
            [&](quint64, int) {
                if (values++ == 0)
                    agent.Pause();
            },
            Qt::DirectConnection);
        Results walks(&m_snmp, &ISNMP::AsyncReadNextDone);
        QVERIFY(m_snmp.StartAsyncReadNext(Device, QStringLiteral("1.3.6.1.2.1"), 0));
        QTRY_VERIFY_WITH_TIMEOUT(values > 0, SignalWaitMs);
        const int beforeRestart = values;
        QVERIFY(agent.Restart(replacement));
        QTRY_COMPARE_WITH_TIMEOUT(walks.Of(Device), QList<int>{0}, 4 * SignalWaitMs);
        disconnect(pause);
        // Well past the first answer's 16 values, to the end of the subtree.
        QVERIFY2(values > beforeRestart + 100, qPrintable(QString::number(values)));
        QCOMPARE(m_items.Properties(Device).size(), values.load());
    }
    QVERIFY(RaisedSince(before).isEmpty());
    reads.Clear();
    QVERIFY(m_snmp.StartAsyncRead(Device, SysDescr, 0, false));
    QTRY_COMPARE_WITH_TIMEOUT(reads.Of(Device), QList<int>{0}, SignalWaitMs);
    m_items.RemoveDevice(Device);
}

void TestSnmpNetwork::engineReportOnlyFromAgent_data()
{
    QTest::addColumn<bool>("probing");
    QTest::addColumn<int>("source");
    QTest::addColumn<QList<int>>("results");
    for (const bool probing : {false, true}) {
        const char* when = probing ? "to the probe" : "to a request";
        // From where the agent answers, the report is the agent's own: the request fails,
        // on an engine the probe then finds unchanged or on one the agent does not have.
        QTest::addRow("%s, from the agent's address and port", when)
            << probing << int(ReportForger::RelayPort) << QList<int>{2};
        QTest::addRow("%s, from another port", when) << probing << int(ReportForger::OtherPort) << QList<int>{0};
        QTest::addRow("%s, from another address", when) << probing << int(ReportForger::OtherAddress) << QList<int>{0};
    }
}

// A report that names the agent's engine, or another one for an agent replaced since, is
// taken only from the address and port the request went to; one from elsewhere, even
// when it comes before the agent's answer, changes nothing.
void TestSnmpNetwork::engineReportOnlyFromAgent()
{
    QFETCH(bool, probing);
    QFETCH(int, source);
    QFETCH(QList<int>, results);
    ReportForger forger(m_agent.Port());
    QVERIFY(forger.Start());
    // A relay of its own: the service knows no engine at its port yet.
    m_items.AddDevice(Params(Device, 2, forger.Port()));
    const auto removeDevice = qScopeGuard([this] { m_items.RemoveDevice(Device); });
    Results reads(&m_snmp, &ISNMP::AsyncReadDone);
    if (!probing) {
        QVERIFY(m_snmp.StartAsyncRead(Device, SysDescr, 0, false));
        QTRY_COMPARE_WITH_TIMEOUT(reads.Of(Device), QList<int>{0}, SignalWaitMs);
        reads.Clear();
    }
    const int before = m_f.kernel.RaisedEvents().size();

    forger.Forge(ReportForger::Source(source));
    QVERIFY(m_snmp.StartAsyncRead(Device, SysDescr, 0, false));
    QTRY_COMPARE_WITH_TIMEOUT(reads.Of(Device).size(), 1, SignalWaitMs);
    QVERIFY(forger.Forged() > 0);
    QCOMPARE(reads.Of(Device), results);
    QCOMPARE(RaisedSince(before).size(), results == QList<int>{0} ? 0 : 1);
}

// Requests to one device share its library session; no more sessions are open than the
// share of the file limit allows, however many devices are asked at once (the rest wait
// for those used least recently to close); and an idle session closes.
void TestSnmpNetwork::sessionsSharedBoundedAndClosedWhenIdle()
{
    constexpr quint64 FirstUid = 800;
    const FileLimit limit(160);
    QVERIFY(limit.IsSet());
    // A quarter of the limit on open files.
    constexpr int bound = 40;
    const int devices = bound + 8;
    SnmpAgent agent;
    QVERIFY(agent.Start(QString(), devices));
    SnmpServiceFixture fixture;
    CSnmp snmp;
    QVERIFY(fixture.Start(&snmp, &m_items));
    for (int i = 0; i < devices; ++i)
        m_items.AddDevice(Params(FirstUid + quint64(i), 1, agent.Ports().at(i)));
    auto cleanup = qScopeGuard([&] {
        for (int i = 0; i < devices; ++i)
            m_items.RemoveDevice(FirstUid + quint64(i));
    });
    const int idleSockets = OpenSockets();

    Results reads(&snmp, &ISNMP::AsyncReadDone);
    for (int round = 1; round <= 5; ++round) {
        QVERIFY(snmp.StartAsyncRead(FirstUid, SysDescr, 0, true));
        QTRY_COMPARE_WITH_TIMEOUT(reads.Count(), round, SignalWaitMs);
        QCOMPARE(OpenSockets(), idleSockets + 1);
    }
    QCOMPARE(reads.Of(FirstUid), QList<int>(5, 0));

    reads.Clear();
    std::atomic_int mostSockets{0};
    connect(
        &snmp, &ISNMP::AsyncReadDone, this,
        [&](quint64, int) {
            const int sockets = OpenSockets();
            for (int most = mostSockets; sockets > most && !mostSockets.compare_exchange_weak(most, sockets);)
                ;
        },
        Qt::DirectConnection);
    for (int i = 0; i < devices; ++i)
        QVERIFY(snmp.StartAsyncRead(FirstUid + quint64(i), SysDescr, 0, true));
    QTRY_COMPARE_WITH_TIMEOUT(reads.Count(), devices, SignalWaitMs);
    for (int i = 0; i < devices; ++i)
        QCOMPARE(reads.Of(FirstUid + quint64(i)), QList<int>{0});
    QVERIFY2(mostSockets <= idleSockets + bound,
             qPrintable(QStringLiteral("%1 sockets open, %2 allowed").arg(mostSockets).arg(idleSockets + bound)));

    snmp.SetSessionIdleMs(200);
    QTRY_COMPARE_WITH_TIMEOUT(OpenSockets(), idleSockets, SignalWaitMs);
    snmp.Shutdown();
}

void TestSnmpNetwork::sessionBoundFollowsFileLimit_data()
{
    QTest::addColumn<int>("files");
    QTest::addColumn<int>("bound");
    // A quarter of the soft limit on open files for each request session, at least 4 and
    // at most 512.
    QTest::newRow("12 files") << 12 << 4;
    QTest::newRow("20 files") << 20 << 5;
    QTest::newRow("161 files") << 161 << 40;
    QTest::newRow("1024 files") << 1024 << 256;
    QTest::newRow("2051 files") << 2051 << 512;
    QTest::newRow("4096 files") << 4096 << 512;
}

void TestSnmpNetwork::sessionBoundFollowsFileLimit()
{
    QFETCH(int, files);
    QFETCH(int, bound);
    rlimit current{};
    QVERIFY(getrlimit(RLIMIT_NOFILE, &current) == 0);
    if (current.rlim_max < rlim_t(files))
        QSKIP("The hard limit on open files is below the row's limit.");
    const FileLimit limit{rlim_t(files)};
    QVERIFY(limit.IsSet());
    QCOMPARE(SnmpSessionPool::Limit(), bound);
}

// 2,000 GETs started at once under a desktop's limit of 1,024 open files, a quarter each
// to live and dead SNMPv2c and SNMPv3 devices, all end right. The live devices share the
// ports of one agent; each dead one has an address of its own on loopback where nothing
// listens: far more targets are in flight than there are descriptors for.
void TestSnmpNetwork::thousandsUnderFileLimit()
{
    constexpr int Devices = 2000;
    constexpr int AgentPorts = 25;
    constexpr quint64 FirstUid = 10000;
    SnmpAgent agent;
    QVERIFY(agent.Start(QString(), AgentPorts));
    const int deadPort = SnmpAgent::FreeUdpPort();
    // A service of its own, whose sessions close with it.
    SnmpServiceFixture fixture;
    CSnmp snmp;
    QVERIFY(fixture.Start(&snmp, &m_items));
    fixture.settings.timeoutMs = 2000;
    fixture.settings.retries = 0;
    for (int i = 0; i < Devices; ++i) {
        const bool v3 = i % 2 == 1;
        const bool dead = i % 4 >= 2;
        ItemParams params = Params(FirstUid + quint64(i), v3 ? 2 : 1, agent.Ports().at(i % AgentPorts));
        if (dead) {
            params.address = QHostAddress(QStringLiteral("127.77.%1.%2").arg(i / 250).arg(i % 250 + 1));
            params.snmpPort = deadPort;
        }
        m_items.AddDevice(params);
    }
    auto cleanup = qScopeGuard([&] {
        for (int i = 0; i < Devices; ++i)
            m_items.RemoveDevice(FirstUid + quint64(i));
    });

    const FileLimit limit(1024);
    QVERIFY(limit.IsSet());

    Results reads(&snmp, &ISNMP::AsyncReadDone);
    for (int i = 0; i < Devices; ++i)
        QVERIFY(snmp.StartAsyncRead(FirstUid + quint64(i), SysDescr, (i / 4) % 2, false));
    QTRY_COMPARE_WITH_TIMEOUT(reads.Count(), Devices, 8 * SignalWaitMs);
    int timeouts = 0;
    for (int i = 0; i < Devices; ++i) {
        const QList<int> expected{i % 4 >= 2 ? 1 : 0};
        QVERIFY2(reads.Of(FirstUid + quint64(i)) == expected,
                 qPrintable(QStringLiteral("device %1 (%2, %3): %4")
                                .arg(i)
                                .arg(i % 2 ? QStringLiteral("v3") : QStringLiteral("v2c"),
                                     i % 4 >= 2 ? QStringLiteral("dead") : QStringLiteral("live"))
                                .arg(reads.Of(FirstUid + quint64(i)).value(0))));
    }
    for (const FakeKernel::Raised& event : fixture.kernel.RaisedEvents()) {
        QCOMPARE(event.id, QStringLiteral("zelvaneQuaxelEventSnmpGetTimeout"));
        ++timeouts;
    }
    QCOMPARE(timeouts, Devices / 2);
    snmp.Shutdown();
}

QTEST_MAIN(TestSnmpNetwork)
#include "tst_snmpnetwork.moc"
