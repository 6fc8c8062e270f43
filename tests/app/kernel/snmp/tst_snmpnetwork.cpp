// The SNMP service under the conditions of a real network: datagrams lost on the way
// (through a relay of ours), several SNMPv3 requests in flight on both request sessions,
// an SNMPv3 device that does not answer while others are asked, and cancels mid-walk.
#include "FakeItemsContainer.h"
#include "SnmpAgent.h"
#include "SnmpServiceFixture.h"
#include "SnmpSessionPool.h"
#include "UdpProxy.h"

#include <QDir>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QThread>
#include <QtTest>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <memory>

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

} // namespace

class TestSnmpNetwork : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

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
    void replacedAgent_data();
    void replacedAgent();
    void thousandsUnderFileLimit();
    void sessionsSharedBoundedAndClosedWhenIdle();

private:
    ItemParams Params(quint64 uid, int version, int port, const Credentials& credentials = ShaAes) const;
    QList<FakeKernel::Raised> RaisedSince(int count) const { return m_f.kernel.RaisedEvents().mid(count); }
    qint64 HealthyGetMs(quint64 uid);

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

// Requests to one device share its library session; no more sessions are open than the
// share of the file limit allows, however many devices are asked at once (the rest wait
// for those used least recently to close); and an idle session closes.
void TestSnmpNetwork::sessionsSharedBoundedAndClosedWhenIdle()
{
    constexpr quint64 FirstUid = 800;
    const FileLimit limit(160);
    QVERIFY(limit.IsSet());
    const int bound = SnmpSessionPool::Limit();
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
