// The poller against real peers: snmpd on loopback, ICMP to 127.0.0.1 and to a host in a
// network namespace of the test's own, and the real SNMP service in between.
#include "CPoller.h"
#include "CSMIData.h"
#include "CSnmp.h"
#include "FakeItemsContainer.h"
#include "FakeKernel.h"
#include "FakeSettings.h"
#include "IIcmpSocketOpener.h"
#include "IcmpPinger.h"
#include "IcmpSocketOpener.h"
#include "RefusingIcmpOpener.h"
#include "SnmpAgent.h"
#include "SnmpProber.h"
#include "TestNetworkNamespace.h"
#include "TestPaths.h"

#include <QtTest>

#include <fcntl.h>
#include <linux/capability.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <thread>

namespace {

// Event ids as the poller passes them to the kernel. RaisedFor returns them as plain strings, so
// the expected lists are built from these two constants.
const QString PollGood = QStringLiteral("zelvaneQuaxelEventPollGood");
const QString PollBad = QStringLiteral("zelvaneQuaxelEventPollBad");
// Upper bound, not a delay: the QTRY macros return as soon as their condition holds, so the 15
// seconds are used up only by a failing run.
constexpr int WaitMs = 15000;

// The system's opener run on a thread inside a network namespace, optionally without
// CAP_NET_RAW (capabilities and the namespace are the thread's own). The socket stays in
// that namespace after the thread ends.
class NamespaceOpener : public IIcmpSocketOpener
{
public:
    NamespaceOpener(const QString& namespacePath, bool withoutNetRaw)
        : m_path(namespacePath.toLocal8Bit())
        , m_withoutNetRaw(withoutNetRaw)
    {
    }

    // setns and capset change only the calling thread, so the work is done on a short-lived thread
    // and the test's own thread keeps its namespace and capabilities. Returns the descriptor, or
    // -1 with errno set when a step inside failed.
    int Open(bool* withIpHeader) override
    {
        int socketFd = -1;
        int error = 0;
        std::thread inside([&] {
            const int ns = ::open(m_path.constData(), O_RDONLY | O_CLOEXEC);
            // The order matters: a failed open stops the chain before setns sees a descriptor of
            // -1, and errno then belongs to the step that failed. It is saved before close, which
            // may overwrite it.
            if (ns < 0 || ::setns(ns, CLONE_NEWNET) != 0 || (m_withoutNetRaw && !DropNetRaw())) {
                error = errno;
                if (ns >= 0)
                    ::close(ns);
                return;
            }
            ::close(ns);
            IcmpSocketOpener system;
            socketFd = system.Open(withIpHeader);
            error = errno;
        });
        // The lambda holds references to the locals and to withIpHeader, so the thread must have
        // ended before they are read or go out of scope.
        inside.join();
        // errno is kept per thread; without this copy the caller would see its own old value
        // instead of the reason from inside. It means something only when the result is negative.
        errno = error;
        return socketFd;
    }

private:
    // Clears the capability from the effective set alone and leaves the permitted set as it was.
    // The present sets are read first, so the other capabilities are written back unchanged.
    static bool DropNetRaw()
    {
        // A pid of 0 means the calling thread. Version 3 of the interface spreads the capability
        // bits over two 32-bit structures, hence the array of two below.
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[2]{};
        if (::syscall(SYS_capget, &header, data) != 0)
            return false;
        // Picks the word and then the bit within it: CAP_NET_RAW is 13, so 13 / 32 gives data[0]
        // and 1U << 13 is the bit cleared.
        data[CAP_NET_RAW / 32].effective &= ~(1U << (CAP_NET_RAW % 32));
        return ::syscall(SYS_capset, &header, data) == 0;
    }

    QByteArray m_path;
    bool m_withoutNetRaw;
};

// One poller over the test's kernel, with the checks it judged counted per device.
struct PollerRig
{
    PollerRig(FakeKernel* kernel, IIcmpSocketOpener* opener)
        : pinger(opener, 2, 500)
        , prober(kernel->GetSNMP(), kernel->GetSettings(), 200)
        , poller(kernel, &pinger, &prober)
    {
        // Connected in the constructor, before a test can call Start, so the first result is
        // counted too. The lambda keeps this rig's address, so the rig has to stay where it was
        // built.
        QObject::connect(&poller, &CPoller::Checked,
                         [this](quint64 uid, PollOutcome outcome) { checks[uid].append(outcome); });
        QObject::connect(&poller, &CPoller::IcmpUnavailable, [this] { ++icmpUnavailable; });
    }

    // Declaration order counts: the poller is given pointers to the pinger and the prober, so both
    // are built before it and destroyed after it.
    IcmpPinger pinger;
    SnmpProber prober;
    CPoller poller;
    QHash<quint64, QList<PollOutcome>> checks;
    int icmpUnavailable = 0;
};

} // namespace

// The agent, kernel and SNMP service are shared by all tests and started once. init() removes the
// devices but leaves the events recorded by m_kernel, so tests that compare RaisedFor lists use
// uids of their own; a reused uid could bring earlier events into the comparison.
class TestPoller : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void socketKinds_data();
    void socketKinds();
    void manyInFlight();
    void snmpChecksWaitTheirTurn();
    void firstResult_data();
    void firstResult();
    void icmpHostGoesAway();
    void eventsOnChangeOnly();
    void icmpUnavailableLeavesDevicesUnjudged();
    void scheduleFollowsTheMap();
    void checkNow_data();
    void checkNow();
    void containersAreNotPolled_data();
    void containersAreNotPolled();

private:
    ItemParams Device(quint64 uid, int pollType, const QHostAddress& address, int snmpPort, int periodMs = 1000) const;
    QStringList RaisedFor(quint64 uid) const;

    SnmpAgent m_agent;
    FakeSettings m_settings;
    CSMIData m_smi;
    FakeItemsContainer m_items;
    FakeKernel m_kernel;
    CSnmp m_snmp;
    IcmpSocketOpener m_opener;
};

void TestPoller::initTestCase()
{
    QVERIFY2(m_agent.Start(), "snmpd did not start");
    const QString mibs = TestPaths::StageDir() + QStringLiteral("/MIBs/");
    // The search path is one string with a semicolon between the directories: the ietf directory,
    // then the iana one, both under MIBs in the stage directory.
    m_smi.SetSearchPaths(mibs + QStringLiteral("ietf;") + mibs + QStringLiteral("iana"));
    QVERIFY(m_smi.LoadModules({}, {mibs + QStringLiteral("ietf/SNMPv2-MIB")}));
    m_settings.trapPort = SnmpAgent::FreeUdpPort();
    // With no retries, a check of a silent agent costs one timeout of 500 ms, half of Device()'s
    // default period, so several bad results fit well within WaitMs.
    m_settings.timeoutMs = 500;
    m_settings.retries = 0;
    m_kernel.settings = &m_settings;
    m_kernel.smiData = &m_smi;
    m_kernel.itemsContainer = &m_items;
    m_kernel.snmp = &m_snmp;
    // The service gets its surroundings through the kernel, so the pointers above are filled in
    // before this call.
    m_snmp.Init(&m_kernel);
    QVERIFY(m_snmp.IsInitialised());
}

void TestPoller::cleanupTestCase()
{
    // Ends the service while the kernel it was initialised with, and the settings behind that,
    // still exist.
    m_snmp.Shutdown();
}

void TestPoller::init()
{
    // eventsOnChangeOnly pauses the agent, and a failed check there returns before its own Resume.
    // Resuming here keeps such a failure from spreading to the next test, so it must also succeed
    // on an agent that is running.
    QVERIFY(m_agent.Resume());
    QList<quint64> uids;
    // The uids are copied out first, so the container is not changed while it is being walked.
    // Devices here come from Device(), which gives each an address, so the list covers them.
    m_items.GetAddressedUIDs(&uids);
    for (quint64 uid : std::as_const(uids))
        m_items.RemoveDevice(uid);
}

// Builds the description only; the caller hands it to m_items. A pollType of 0 makes a device that
// is not polled, and the default period of one second lets a test see several checks in a short
// time.
ItemParams TestPoller::Device(quint64 uid, int pollType, const QHostAddress& address, int snmpPort, int periodMs) const
{
    ItemParams params;
    params.type = 1;
    params.uid = uid;
    params.name = QStringLiteral("device %1").arg(uid);
    params.address = address;
    params.snmpPort = snmpPort;
    params.readVersion = 1;
    params.readCommunity = QStringLiteral("public");
    params.pollType = pollType;
    params.pollPeriod = periodMs;
    return params;
}

// Keeps the order in which the events were raised, so comparing the whole list checks their number
// and sequence together: an extra event fails the comparison as surely as a missing one.
QStringList TestPoller::RaisedFor(quint64 uid) const
{
    QStringList ids;
    for (const FakeKernel::Raised& raised : m_kernel.RaisedEvents())
        if (raised.uid == uid)
            ids.append(raised.id);
    return ids;
}

void TestPoller::socketKinds_data()
{
    QTest::addColumn<QString>("pingGroupRange");
    QTest::addColumn<bool>("withoutNetRaw");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<bool>("withIpHeader");
    // The range names the groups that may open ICMP datagram sockets: this one takes in every
    // group, while "1 0" below starts after it ends and so takes in none. Only raw sockets hand
    // over the IPv4 header with a reply, hence the last column.
    QTest::newRow("datagram socket where our group may") << QStringLiteral("0 2147483647") << false << true << false;
    QTest::newRow("raw socket with CAP_NET_RAW") << QStringLiteral("1 0") << false << true << true;
    // The last column plays no part in this row: socketKinds returns before comparing it when no
    // socket was opened.
    QTest::newRow("neither") << QStringLiteral("1 0") << true << false << false;
}

void TestPoller::socketKinds()
{
    QFETCH(QString, pingGroupRange);
    QFETCH(bool, withoutNetRaw);
    QFETCH(bool, opens);
    QFETCH(bool, withIpHeader);
    if (::geteuid() != 0)
        QSKIP("Making a network namespace needs root");
    TestNetworkNamespace host;
    QString error;
    QVERIFY2(host.Create(&error), qPrintable(error));
    QVERIFY2(host.SetPingGroupRange(pingGroupRange, &error), qPrintable(error));
    NamespaceOpener opener(host.Path(), withoutNetRaw);
    // Starts as the opposite of what is expected, so the comparison below passes only if Open
    // really wrote the value.
    bool ipHeader = !withIpHeader;
    const int socketFd = opener.Open(&ipHeader);
    QCOMPARE(socketFd >= 0, opens);
    if (socketFd < 0)
        return;
    ::close(socketFd);
    QCOMPARE(ipHeader, withIpHeader);
    // Either kind checks the namespace's own loopback.
    IcmpPinger pinger(&opener, 2, 500);
    QList<bool> answers;
    // A QCOMPARE that fails here leaves only the lambda, so an answer with a wrong key marks the
    // test as failed and is not added to the list.
    connect(&pinger, &IcmpPinger::Finished, [&](quint64 key, bool answered) {
        QCOMPARE(key, quint64(5));
        answers.append(answered);
    });
    QVERIFY(pinger.Start(5, QHostAddress(QStringLiteral("127.0.0.1"))));
    QTRY_COMPARE_WITH_TIMEOUT(answers, QList<bool>{true}, WaitMs);
    // Nothing returns to the event loop between this Start and the Cancel, so the check is still
    // pending when it is withdrawn. The Start after it shows that the key is free again at once.
    QVERIFY(pinger.Start(5, QHostAddress(QStringLiteral("127.0.0.9"))));
    QVERIFY(pinger.IsChecking(5));
    pinger.Cancel(5);
    QVERIFY(!pinger.IsChecking(5));
    // The far address lies across the namespace's link. The test's thread never enters that
    // namespace; the socket alone decides which network the request goes out on.
    QVERIFY(pinger.Start(5, host.FarAddress()));
    QTRY_COMPARE_WITH_TIMEOUT(answers, (QList<bool>{true, true}), WaitMs);
}

void TestPoller::manyInFlight()
{
    // One socket, every check out at once: each reply finds its own check.
    IcmpPinger pinger(&m_opener, 2, 500);
    QHash<quint64, QList<bool>> answers;
    connect(&pinger, &IcmpPinger::Finished, [&](quint64 key, bool answered) { answers[key].append(answered); });
    constexpr int Checks = 200;
    for (int i = 1; i <= Checks; ++i)
        QVERIFY(pinger.Start(quint64(1000 + i), QHostAddress(QStringLiteral("127.0.0.%1").arg(i))));
    // The size counts keys, not replies. The loop after it catches a reply credited to the wrong
    // check, which would show as a second entry in some list.
    QTRY_COMPARE_WITH_TIMEOUT(answers.size(), Checks, WaitMs);
    for (auto answer = answers.cbegin(); answer != answers.cend(); ++answer)
        QCOMPARE(answer.value(), QList<bool>{true});
}

void TestPoller::snmpChecksWaitTheirTurn()
{
    const QHostAddress loopback(QStringLiteral("127.0.0.1"));
    for (quint64 uid = 71; uid <= 76; ++uid)
        m_items.AddDevice(Device(uid, CPoller::PollTypeSnmp, loopback, m_agent.Port()));
    // The small last argument, 2 here against 200 in PollerRig, keeps later checks waiting, so the
    // repeated Start and the Cancel below concern devices whose turn has not come.
    SnmpProber prober(&m_snmp, &m_settings, 2);
    QHash<quint64, QList<PollOutcome>> outcomes;
    connect(&prober, &SnmpProber::Finished, [&](quint64 uid, PollOutcome outcome) { outcomes[uid].append(outcome); });
    for (quint64 uid = 71; uid <= 76; ++uid)
        prober.Start(uid);
    // Asked twice while waiting: still one check.
    prober.Start(76);
    prober.Cancel(75);
    // Unknown to the map: the service refuses, nothing is judged.
    prober.Start(79);
    // Six keys are due: 71 to 74, 76 and the unknown 79. The cancelled 75 must not add a seventh.
    QTRY_COMPARE_WITH_TIMEOUT(outcomes.size(), 6, WaitMs);
    // Each list must hold exactly one entry, which for 76 proves that the second Start was merged
    // with the first.
    for (quint64 uid : {71, 72, 73, 74, 76})
        QCOMPARE(outcomes.value(uid), QList<PollOutcome>{PollOutcome::Good});
    QCOMPARE(outcomes.value(79), QList<PollOutcome>{PollOutcome::Unjudged});
    // Checks are sent in turn and the one agent answers in order: one asked now ends
    // after a check of 75 would have.
    prober.Start(71);
    QTRY_COMPARE_WITH_TIMEOUT(outcomes.value(71).size(), 2, WaitMs);
    QVERIFY(!outcomes.contains(75));
}

void TestPoller::firstResult_data()
{
    QTest::addColumn<quint64>("uid");
    QTest::addColumn<int>("pollType");
    QTest::addColumn<bool>("agentPort");
    QTest::addColumn<QString>("expected");
    QTest::newRow("SNMP agent answers") << quint64(11) << int(CPoller::PollTypeSnmp) << true << PollGood;
    // A port that was just found free has no agent behind it, so the check gets no SNMP answer.
    // The ICMP row also passes false, because the port has no bearing on an echo request.
    QTest::newRow("unused SNMP port") << quint64(12) << int(CPoller::PollTypeSnmp) << false << PollBad;
    QTest::newRow("ICMP to loopback") << quint64(13) << int(CPoller::PollTypeIcmp) << false << PollGood;
}

void TestPoller::firstResult()
{
    QFETCH(quint64, uid);
    QFETCH(int, pollType);
    QFETCH(bool, agentPort);
    QFETCH(QString, expected);
    const QHostAddress loopback(QStringLiteral("127.0.0.1"));
    m_items.AddDevice(Device(uid, pollType, loopback, agentPort ? m_agent.Port() : SnmpAgent::FreeUdpPort()));
    PollerRig rig(&m_kernel, &m_opener);
    rig.poller.Start();
    // Read straight after Start, before the event loop runs: the schedule is filled within the
    // call. The count is 1 because init() removed the devices of earlier tests.
    QCOMPARE(rig.poller.DeviceCount(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(RaisedFor(uid), QStringList{expected}, WaitMs);
    const auto raised = m_kernel.RaisedEvents().last();
    QCOMPARE(raised.address, loopback);
    QVERIFY(raised.parameters.isEmpty());
    QCOMPARE(rig.icmpUnavailable, 0);
}

void TestPoller::icmpHostGoesAway()
{
    if (::geteuid() != 0)
        QSKIP("Making a network namespace needs root");
    TestNetworkNamespace host;
    QString error;
    QVERIFY2(host.Create(&error), qPrintable(error));
    constexpr quint64 uid = 21;
    m_items.AddDevice(Device(uid, CPoller::PollTypeIcmp, host.FarAddress(), 161));
    // The pinger uses the ordinary opener, so its socket is in the test's own namespace and the
    // far address is reached over the link that host.Create set up. The namespace therefore has to
    // exist before polling starts.
    PollerRig rig(&m_kernel, &m_opener);
    rig.poller.Start();
    QTRY_COMPARE_WITH_TIMEOUT(RaisedFor(uid), QStringList{PollGood}, WaitMs);
    QVERIFY2(host.TakeDownFarEnd(&error), qPrintable(error));
    QTRY_COMPARE_WITH_TIMEOUT(RaisedFor(uid), (QStringList{PollGood, PollBad}), WaitMs);
    QCOMPARE(m_kernel.RaisedEvents().last().address, host.FarAddress());
    host.Remove();
    // With the namespace gone there is not even a route: still bad, and nothing new raised.
    const int checked = int(rig.checks[uid].size());
    // One check may already have been under way when the namespace was removed. Waiting for two
    // more makes sure that the last one started afterwards.
    QTRY_VERIFY_WITH_TIMEOUT(rig.checks[uid].size() >= checked + 2, WaitMs);
    QCOMPARE(rig.checks[uid].last(), PollOutcome::Bad);
    QCOMPARE(RaisedFor(uid), (QStringList{PollGood, PollBad}));
}

void TestPoller::eventsOnChangeOnly()
{
    constexpr quint64 uid = 31;
    m_items.AddDevice(Device(uid, CPoller::PollTypeSnmp, QHostAddress(QStringLiteral("127.0.0.1")), m_agent.Port()));
    PollerRig rig(&m_kernel, &m_opener);
    rig.poller.Start();
    // Several periods of each state; one event per change.
    QTRY_VERIFY_WITH_TIMEOUT(rig.checks[uid].count(PollOutcome::Good) >= 4, WaitMs);
    // At least four good results, yet a single event: the first result counts as a change, the
    // ones after it do not.
    QCOMPARE(RaisedFor(uid), QStringList{PollGood});
    QVERIFY(m_agent.Pause());
    QTRY_VERIFY_WITH_TIMEOUT(rig.checks[uid].count(PollOutcome::Bad) >= 4, WaitMs);
    QCOMPARE(RaisedFor(uid), (QStringList{PollGood, PollBad}));
    QVERIFY(m_agent.Resume());
    QTRY_COMPARE_WITH_TIMEOUT(RaisedFor(uid), (QStringList{PollGood, PollBad, PollGood}), WaitMs);
    // Counts from here rather than from zero, because the good results from before the pause are
    // in the same list.
    const int good = int(rig.checks[uid].count(PollOutcome::Good));
    QTRY_VERIFY_WITH_TIMEOUT(rig.checks[uid].count(PollOutcome::Good) >= good + 3, WaitMs);
    QCOMPARE(RaisedFor(uid), (QStringList{PollGood, PollBad, PollGood}));
}

void TestPoller::icmpUnavailableLeavesDevicesUnjudged()
{
    const QHostAddress loopback(QStringLiteral("127.0.0.1"));
    m_items.AddDevice(Device(41, CPoller::PollTypeIcmp, loopback, 161));
    m_items.AddDevice(Device(42, CPoller::PollTypeIcmp, QHostAddress(QStringLiteral("127.0.0.2")), 161));
    m_items.AddDevice(Device(43, CPoller::PollTypeSnmp, loopback, m_agent.Port()));
    RefusingIcmpOpener refusing;
    PollerRig rig(&m_kernel, &refusing);
    rig.poller.Start();
    // Several periods: the SNMP device is judged as usual, the ICMP ones never.
    QTRY_VERIFY_WITH_TIMEOUT(rig.checks[43].size() >= 3, WaitMs);
    // Two ICMP devices over about three periods make some six attempts; asking for four leaves
    // room for uneven timing. It shows that the poller keeps trying, while the signal below is
    // still emitted only once.
    QVERIFY(refusing.attempts >= 4);
    QCOMPARE(rig.icmpUnavailable, 1);
    QVERIFY(rig.checks[41].isEmpty());
    QVERIFY(rig.checks[42].isEmpty());
    QVERIFY(RaisedFor(41).isEmpty());
    QVERIFY(RaisedFor(42).isEmpty());
    QCOMPARE(RaisedFor(43), QStringList{PollGood});
}

void TestPoller::scheduleFollowsTheMap()
{
    constexpr quint64 uid = 51;
    ItemParams params = Device(uid, CPoller::PollTypeSnmp, QHostAddress(QStringLiteral("127.0.0.1")), m_agent.Port());
    m_items.AddDevice(params);
    PollerRig rig(&m_kernel, &m_opener);
    rig.poller.Start();
    QTRY_COMPARE_WITH_TIMEOUT(RaisedFor(uid), QStringList{PollGood}, WaitMs);

    // Edited elsewhere: another port forgets the old state and the new one is raised.
    params.snmpPort = SnmpAgent::FreeUdpPort();
    // Adding a uid that is already in the container replaces its entry. The poller is not called,
    // so the running schedule has to notice the change by itself, which is why the results are
    // waited for.
    m_items.AddDevice(params);
    QTRY_COMPARE_WITH_TIMEOUT(RaisedFor(uid), (QStringList{PollGood, PollBad}), WaitMs);

    // No longer polled, then deleted: out of the schedule, no further checks.
    params.pollType = 0;
    m_items.AddDevice(params);
    QTRY_COMPARE_WITH_TIMEOUT(rig.poller.DeviceCount(), 0, WaitMs);
    params.pollType = CPoller::PollTypeSnmp;
    params.snmpPort = m_agent.Port();
    m_items.AddDevice(params);
    QTRY_COMPARE_WITH_TIMEOUT(rig.poller.DeviceCount(), 1, WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(RaisedFor(uid), (QStringList{PollGood, PollBad, PollGood}), WaitMs);
    m_items.RemoveDevice(uid);
    QTRY_COMPARE_WITH_TIMEOUT(rig.poller.DeviceCount(), 0, WaitMs);
    // Taken only once the device count is 0, so the comparison at the end covers just the time
    // after the removal.
    const int checked = int(rig.checks[uid].size());
    // Meanwhile a device of the same period is checked three times.
    constexpr quint64 witness = 52;
    m_items.AddDevice(
        Device(witness, CPoller::PollTypeSnmp, QHostAddress(QStringLiteral("127.0.0.1")), m_agent.Port()));
    QTRY_VERIFY_WITH_TIMEOUT(rig.checks[witness].size() >= 3, WaitMs);
    // The witness's three checks span about two periods, in which the removed device would have
    // been checked again had it stayed in the schedule.
    QCOMPARE(rig.checks[uid].size(), checked);
    QCOMPARE(RaisedFor(uid).size(), 3);
}

void TestPoller::checkNow_data()
{
    QTest::addColumn<int>("pollType");
    QTest::newRow("ICMP") << int(CPoller::PollTypeIcmp);
    QTest::newRow("SNMP") << int(CPoller::PollTypeSnmp);
}

void TestPoller::checkNow()
{
    QFETCH(int, pollType);
    // Each row gets its own uid, so events from one row do not show up in the other: a pollType of
    // 1 gives 61, with 71 as its witness.
    const quint64 uid = 60 + quint64(pollType);
    const QHostAddress loopback(QStringLiteral("127.0.0.1"));
    m_items.AddDevice(Device(uid, 0, loopback, m_agent.Port()));
    PollerRig rig(&m_kernel, &m_opener);
    rig.poller.Start();
    QCOMPARE(rig.poller.DeviceCount(), 0);
    // Polling switched on with a period far longer than the test: only the asked checks happen.
    m_items.AddDevice(Device(uid, pollType, loopback, m_agent.Port(), 9999000));
    rig.poller.CheckNow(uid);
    // The count has gone from 0 to 1 without a turn of the event loop: CheckNow looks the device
    // up in the map itself and does not wait for the schedule to catch up.
    QCOMPARE(rig.poller.DeviceCount(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(rig.checks[uid].size(), 1, WaitMs);
    QCOMPARE(RaisedFor(uid), QStringList{PollGood});
    // Asked again, the result is raised again although the state did not change.
    rig.poller.CheckNow(uid);
    QTRY_COMPARE_WITH_TIMEOUT(RaisedFor(uid), (QStringList{PollGood, PollGood}), WaitMs);
    // Meanwhile a device of the same kind polled every second is checked twice.
    const quint64 witness = uid + 10;
    m_items.AddDevice(Device(witness, pollType, loopback, m_agent.Port()));
    QTRY_VERIFY_WITH_TIMEOUT(rig.checks[witness].size() >= 2, WaitMs);
    QCOMPARE(rig.checks[uid].size(), 2);
    // A device that is no longer polled leaves the schedule and is not checked: a check
    // asked of the witness after it ends first.
    m_items.AddDevice(Device(uid, 0, loopback, m_agent.Port()));
    rig.poller.CheckNow(uid);
    // Only the witness is left of the two devices; CheckNow took the other one out on finding it
    // no longer polled.
    QCOMPARE(rig.poller.DeviceCount(), 1);
    const qsizetype witnessChecks = rig.checks[witness].size();
    rig.poller.CheckNow(witness);
    QTRY_VERIFY_WITH_TIMEOUT(rig.checks[witness].size() > witnessChecks, WaitMs);
    QCOMPARE(rig.checks[uid].size(), 2);
}

void TestPoller::containersAreNotPolled_data()
{
    // Takes over the ICMP and SNMP rows, so both poll types go through the container test as well.
    checkNow_data();
}

// A device that holds devices keeps its address and poll type out of the item dialog's
// reach: it is not polled, until it holds devices no longer.
void TestPoller::containersAreNotPolled()
{
    QFETCH(int, pollType);
    const quint64 uid = 80 + quint64(pollType);
    const QHostAddress loopback(QStringLiteral("127.0.0.1"));
    ItemParams container = Device(uid, pollType, loopback, m_agent.Port());
    container.isContainer = true;
    m_items.AddDevice(container);
    const quint64 witness = uid + 10;
    m_items.AddDevice(Device(witness, pollType, loopback, m_agent.Port()));
    PollerRig rig(&m_kernel, &m_opener);
    rig.poller.Start();
    // Asking outright must not get round the rule either: the count below stays at 1, which is the
    // witness.
    rig.poller.CheckNow(uid);
    QTRY_VERIFY_WITH_TIMEOUT(rig.checks[witness].size() >= 2, WaitMs);
    QCOMPARE(rig.poller.DeviceCount(), 1);
    QVERIFY(rig.checks[uid].isEmpty());
    QVERIFY(RaisedFor(uid).isEmpty());

    container.isContainer = false;
    m_items.AddDevice(container);
    // The same uid and address are now accepted, since CheckNow reads the container flag afresh.
    // The single event shows that nothing was judged while the flag was set.
    rig.poller.CheckNow(uid);
    QTRY_COMPARE_WITH_TIMEOUT(RaisedFor(uid), QStringList{PollGood}, WaitMs);
}

QTEST_MAIN(TestPoller)
#include "tst_poller.moc"
