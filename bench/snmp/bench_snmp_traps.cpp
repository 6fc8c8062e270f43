// Trap intake of the SNMP service, the receiver running as a normal user with the
// system's socket buffer limits (started as root, the bench runs itself again as "nobody"
// through setpriv). Every sender is another process: this program started again in its
// sender mode.
// 1. Bursts of SNMPv1 traps from four sockets as fast as they go, to one device, in
//    rounds that alternate between the service and Net-SNMP's snmptrapd (same user, its
//    own defaults): what each loses, and the medians over the rounds.
// 2. A storm from 100 senders among 10,000 devices on a real map, into the real events
//    log on the GUI thread with every notification off: the intake, the longest the GUI
//    thread was kept from a 5 ms timer, and the memory before, and after the events were
//    confirmed and cleared.
// Usage: bench_snmp_traps [--rounds N] [--burst N] [--storm N] [--hog N]
//   --hog N keeps N threads of another process busy on the CPU while it runs.
#include "BenchSnmpService.h"
#include "CChrondaModel.h"
#include "CEventsModel.h"
#include "CSMIData.h"
#include "CSnmp.h"
#include "FakeItemsContainer.h"
#include "FakeKernel.h"
#include "IEventSink.h"
#include "PendingLogEvent.h"
#include "SnmpAgent.h"
#include "SnmpTestServices.h"
#include "TestMapHost.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

namespace {

QByteArray Tlv(quint8 tag, const QByteArray& content)
{
    QByteArray out;
    out.append(char(tag));
    if (content.size() < 128) {
        out.append(char(content.size()));
    } else {
        out.append(char(0x82));
        out.append(char(content.size() >> 8));
        out.append(char(content.size() & 0xFF));
    }
    return out + content;
}

QByteArray Oid(std::initializer_list<int> parts)
{
    QByteArray body;
    auto it = parts.begin();
    body.append(char(it[0] * 40 + it[1]));
    for (it += 2; it != parts.end(); ++it) {
        const int value = *it;
        if (value >= 128)
            body.append(char(0x80 | (value >> 7)));
        body.append(char(value & 0x7F));
    }
    return Tlv(0x06, body);
}

// An SNMPv1 Trap-PDU: linkDown with one binding (ifIndex.1 = 1).
QByteArray LinkDownTrap(const QByteArray& community)
{
    const QByteArray binding = Tlv(0x30, Oid({1, 3, 6, 1, 2, 1, 2, 2, 1, 1, 1}) + Tlv(0x02, QByteArray(1, 1)));
    const QByteArray pdu = Oid({1, 3, 6, 1, 4, 1, 32473}) + Tlv(0x40, QByteArray("\x7f\x00\x00\x01", 4))
                           + Tlv(0x02, QByteArray(1, 2)) + Tlv(0x02, QByteArray(1, 0)) + Tlv(0x43, QByteArray(1, 1))
                           + Tlv(0x30, binding);
    return Tlv(0x30, Tlv(0x02, QByteArray(1, 0)) + Tlv(0x04, community) + Tlv(0xA4, pdu));
}

qint64 NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Sends `count` copies of `packet` to the port as fast as they go, from one socket per
// source (addresses of the loopback network) in turn; the number sent.
int Send(const QByteArray& packet, const std::vector<quint32>& sources, int port, int count)
{
    std::vector<int> sockets;
    for (const quint32 source : sources) {
        const int fd = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = htonl(source);
        if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0)
            sockets.push_back(fd);
        else if (fd >= 0)
            close(fd);
    }
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(quint16(port));
    target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int sent = 0;
    for (int i = 0; i < count && !sockets.empty(); ++i)
        sent += sendto(sockets[std::size_t(i) % sockets.size()], packet.constData(), size_t(packet.size()), 0,
                       reinterpret_cast<sockaddr*>(&target), sizeof target)
                == packet.size();
    for (const int fd : sockets)
        close(fd);
    return sent;
}

// Sends `count` traps from `sources`, spread over `threads` threads; the number sent.
int SendFromThreads(const QByteArray& packet, const std::vector<quint32>& sources, int port, int count, int threads)
{
    std::atomic_int sent{0};
    std::vector<std::thread> running;
    for (int t = 0; t < threads; ++t) {
        std::vector<quint32> own;
        for (std::size_t i = std::size_t(t); i < sources.size(); i += std::size_t(threads))
            own.push_back(sources[i]);
        const int share = count / threads + (t < count % threads ? 1 : 0);
        running.emplace_back([&, own, share] { sent += Send(packet, own, port, share); });
    }
    for (std::thread& thread : running)
        thread.join();
    return sent;
}

long ResidentKilobytes()
{
    long pages = 0;
    long resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Raised events go to the events model, as the kernel does.
class DispatchingKernel : public FakeKernel
{
public:
    CEventsModel* model = nullptr;
    void RaiseEvent(QString id, QList<QVariant> parameters, quint64 uid, QHostAddress address, bool) override
    {
        model->ProcessEvent(id, parameters, uid, address);
    }
};

class CountingSink : public IEventSink
{
public:
    std::atomic_int logged{0};
    void LogEvent(const EventTypeProperties*, QList<QVariant>, ApparatUID, QHostAddress) override { ++logged; }
    SyslogParams GetSyslogParams() override { return {}; }
};

// The Trap signals' count and the times of the first and the last.
struct TrapClock
{
    std::atomic_int count{0};
    std::atomic<qint64> firstNs{0};
    std::atomic<qint64> lastNs{0};

    void Tick()
    {
        const qint64 now = NowNs();
        if (count++ == 0)
            firstNs = now;
        lastNs = now;
    }
    double Rate() const { return count > 1 ? (count - 1) * 1e9 / double(lastNs - firstNs) : 0; }
};

// Where a burst or a storm comes from: `addresses` loopback addresses from `first` on,
// `socketsPerAddress` sockets on each, spread over `threads` threads.
struct Senders
{
    quint32 first = INADDR_LOOPBACK;
    int addresses = 1;
    int socketsPerAddress = 1;
    int threads = 1;
};

// Four sockets of one address, the device's.
constexpr Senders BurstSenders{INADDR_LOOPBACK, 1, 4, 4};

// This program in its sender mode.
class SenderProcess
{
public:
    void Start(int port, int count, const Senders& senders)
    {
        m_process.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--send"), QString::number(port), QString::number(count),
                         QString::number(senders.first), QString::number(senders.addresses),
                         QString::number(senders.socketsPerAddress), QString::number(senders.threads)});
    }
    bool Running() const { return m_process.state() != QProcess::NotRunning; }
    // The number sent, once it has ended; -1 when it failed.
    int Sent()
    {
        if (!m_process.waitForFinished(120000) || m_process.exitCode() != 0)
            return -1;
        bool ok = false;
        const int sent = m_process.readAllStandardOutput().trimmed().toInt(&ok);
        return ok ? sent : -1;
    }

private:
    QProcess m_process;
};

// The sender mode: sends and prints the number sent.
int RunSender(const QStringList& arguments)
{
    if (arguments.size() != 6)
        return 2;
    const int port = arguments.at(0).toInt();
    const int count = arguments.at(1).toInt();
    const Senders senders{arguments.at(2).toUInt(), arguments.at(3).toInt(), arguments.at(4).toInt(),
                          arguments.at(5).toInt()};
    std::vector<quint32> sources;
    for (int i = 0; i < senders.addresses; ++i) {
        for (int j = 0; j < senders.socketsPerAddress; ++j)
            sources.push_back(senders.first + quint32(i));
    }
    std::printf("%d\n", SendFromThreads(LinkDownTrap("traps"), sources, port, count, senders.threads));
    return 0;
}

// Waits until `count` has not moved for half a second.
void WaitForQuiet(const std::function<int()>& count)
{
    int seen = -1;
    while (count() != seen) {
        seen = count();
        QThread::msleep(500);
    }
}

// Net-SNMP's trap receiver as it comes, logging one line per trap to a file.
class TrapDaemon
{
public:
    ~TrapDaemon()
    {
        m_process.kill();
        m_process.waitForFinished();
    }
    bool Start()
    {
        m_port = SnmpAgent::FreeUdpPort();
        QFile config(m_dir.filePath(QStringLiteral("snmptrapd.conf")));
        if (!m_dir.isValid() || !config.open(QIODevice::WriteOnly)
            || config.write("authCommunity log traps\ndoNotRetainNotificationLogs yes\n"
                            "format1 t\\n\nformat2 t\\n\n")
                   < 0)
            return false;
        config.close();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("SNMP_PERSISTENT_DIR"), m_dir.path());
        environment.insert(QStringLiteral("MIBS"), QString());
        m_process.setProcessEnvironment(environment);
        m_process.start(QStringLiteral("/usr/sbin/snmptrapd"),
                        {QStringLiteral("-f"), QStringLiteral("-n"), QStringLiteral("-On"), QStringLiteral("-C"),
                         QStringLiteral("-c"), config.fileName(), QStringLiteral("-Lf"), LogPath(),
                         QStringLiteral("udp:127.0.0.1:%1").arg(m_port)});
        // Ready once it has written its banner.
        QElapsedTimer started;
        started.start();
        while (!QFile(LogPath()).exists() || QFile(LogPath()).size() == 0) {
            if (started.hasExpired(10000) || m_process.state() == QProcess::NotRunning)
                return false;
            QThread::msleep(50);
        }
        return true;
    }
    int Port() const { return m_port; }
    // The traps it has logged so far.
    int Count() const
    {
        QFile log(LogPath());
        if (!log.open(QIODevice::ReadOnly))
            return 0;
        const QByteArray text = log.readAll();
        return int(text.count("t\n"));
    }

private:
    QString LogPath() const { return m_dir.filePath(QStringLiteral("traps.log")); }

    QTemporaryDir m_dir;
    QProcess m_process;
    int m_port = 0;
};

// The service with the real MIB database and events model, one device at 127.0.0.1 that
// catches traps with the community "traps".
struct TrapService
{
    FakeSettings settings;
    CSMIData smi;
    FakeItemsContainer items;
    DispatchingKernel kernel;
    CountingSink sink;
    CEventsModel model{&kernel, &sink};
    CSnmp snmp;
    TrapClock clock;

    TrapService()
    {
        settings.trapPort = SnmpAgent::FreeUdpPort();
        kernel.settings = &settings;
        kernel.smiData = &smi;
        kernel.itemsContainer = &items;
        kernel.model = &model;
        kernel.eventTypes = &model;
        ItemParams device;
        device.uid = 1;
        device.address = QHostAddress(QStringLiteral("127.0.0.1"));
        device.catchTraps = true;
        device.trapCommunity = QStringLiteral("traps");
        items.AddDevice(device);
        snmp.Init(&kernel);
        QObject::connect(
            &snmp, &ISNMP::Trap, &snmp, [this](quint64, QString) { clock.Tick(); }, Qt::DirectConnection);
    }
    ~TrapService() { snmp.Shutdown(); }
};

struct BurstOutcome
{
    int sent = 0;
    int received = 0;
    double LostPercent() const { return 100.0 * (sent - received) / qMax(1, sent); }
};

// One burst from another process into a receiver whose count `received` tells.
std::optional<BurstOutcome> Burst(int port, int count, const std::function<int()>& received)
{
    const int before = received();
    BurstOutcome outcome;
    SenderProcess sender;
    sender.Start(port, count, BurstSenders);
    outcome.sent = sender.Sent();
    if (outcome.sent < 0)
        return std::nullopt;
    WaitForQuiet(received);
    outcome.received = received() - before;
    return outcome;
}

QString LoadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 2)
                                          : QString();
}

bool Bursts(int rounds, int count)
{
    TrapService service;
    TrapDaemon daemon;
    if (!daemon.Start()) {
        std::printf("snmptrapd did not start\n");
        return false;
    }
    const auto ours = [&] { return int(service.clock.count); };
    const auto theirs = [&] { return daemon.Count(); };
    // A first small burst to each, not counted: both are ready and warm.
    if (!Burst(service.settings.trapPort, 1000, ours) || !Burst(daemon.Port(), 1000, theirs))
        return false;

    std::printf("bursts of %d SNMPv1 traps from %d sockets of another process, %d rounds alternating "
                "(load average before: %s)\n",
                count, BurstSenders.addresses * BurstSenders.socketsPerAddress, rounds, qPrintable(LoadAverage()));
    QList<double> ourLoss;
    QList<double> theirLoss;
    for (int round = 0; round < rounds; ++round) {
        std::optional<BurstOutcome> service_;
        std::optional<BurstOutcome> daemon_;
        const int eventsBefore = service.sink.logged;
        const int signalsBefore = service.clock.count;
        for (int turn = 0; turn < 2; ++turn) {
            if ((turn + round) % 2 == 0)
                service_ = Burst(service.settings.trapPort, count, ours);
            else
                daemon_ = Burst(daemon.Port(), count, theirs);
        }
        if (!service_ || !daemon_)
            return false;
        ourLoss.append(service_->LostPercent());
        theirLoss.append(daemon_->LostPercent());
        std::printf("  round %2d: service lost %6d = %6.2f %% (%d of %d events logged), snmptrapd lost %6d = "
                    "%6.2f %%\n",
                    round + 1, service_->sent - service_->received, service_->LostPercent(),
                    service.sink.logged - eventsBefore, service.clock.count - signalsBefore,
                    daemon_->sent - daemon_->received, daemon_->LostPercent());
    }
    const double median = Median(ourLoss);
    std::printf("  median loss: service %.2f %% (goal <= 1 %%, ratio %.2f), snmptrapd %.2f %% "
                "(load average after: %s)\n",
                median, median / 1.0, Median(theirLoss), qPrintable(LoadAverage()));
    return true;
}

// The events log on the GUI thread, fed as the events log module feeds it.
class LogSink : public IEventSink
{
public:
    explicit LogSink(CChrondaModel* log)
        : m_log(log)
    {
    }
    TrapClock intake;
    void LogEvent(const EventTypeProperties* type, QList<QVariant> parameters, ApparatUID uid,
                  QHostAddress address) override
    {
        auto* pending = new PendingLogEvent{*type, std::move(parameters), uid, std::move(address)};
        QMetaObject::invokeMethod(
            m_log,
            [this, pending] {
                m_log->LogEventSlot(pending);
                intake.Tick();
            },
            Qt::QueuedConnection);
    }
    SyslogParams GetSyslogParams() override { return {}; }

private:
    CChrondaModel* m_log;
};

// True when `count` moved since the last look (then `seen` and the quiet time follow it).
bool IntakeMoved(int& seen, int count, qint64* quietSinceNs)
{
    if (count == seen)
        return false;
    seen = count;
    *quietSinceNs = NowNs();
    return true;
}

// Runs the event loop until `done` holds, checking every 100 ms.
void RunUntil(const std::function<bool()>& done)
{
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    check.start(100);
    loop.exec();
}

void Storm(int count, int deviceCount, int senderCount)
{
    QTemporaryDir folder;
    FakeSettings settings;
    settings.trapPort = SnmpAgent::FreeUdpPort();
    settings.eventLogFileName = folder.filePath(QStringLiteral("events.log"));
    CSMIData smi;
    MapFixture map;
    DispatchingKernel kernel;
    kernel.settings = &settings;
    kernel.smiData = &smi;
    kernel.itemsContainer = map.container.get();
    CChrondaModel log(&kernel);
    LogSink sink(&log);
    CEventsModel model(&kernel, &sink);
    kernel.model = &model;
    kernel.eventTypes = &model;

    IItem* root = map.container->GetRootItem();
    ItemParams params;
    map.container->InitItemParams(&params, 0);
    map.container->CreateItem(root, &params, true, false);
    IItem* net = root->GetChild(0);
    map.container->InitItemParams(&params, 1);
    params.catchTraps = true;
    params.trapCommunity = QStringLiteral("traps");
    const Senders senders{INADDR_LOOPBACK + 1, senderCount, 1, 4};
    for (int i = 0; i < deviceCount; ++i) {
        params.name = QStringLiteral("D%1").arg(i);
        params.position = QPointF((i % 100) * 150.0, (i / 100) * 150.0);
        // The senders on the loopback network; the others where no traffic goes.
        params.address = QHostAddress(i < senderCount ? senders.first + quint32(i) : 0x0A000000u + quint32(i));
        map.container->CreateItem(net, &params, true, false);
    }
    CSnmp snmp;
    snmp.Init(&kernel);
    TrapClock trapSignals;
    QObject::connect(
        &snmp, &ISNMP::Trap, &snmp, [&](quint64, QString) { trapSignals.Tick(); }, Qt::DirectConnection);
    QCoreApplication::processEvents();
    const long beforeKb = ResidentKilobytes();

    qint64 lastTickNs = NowNs();
    qint64 longestGapNs = 0;
    QTimer ticks;
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        const qint64 now = NowNs();
        longestGapNs = qMax(longestGapNs, now - lastTickNs);
        lastTickNs = now;
    });
    ticks.start(5);

    SenderProcess sender;
    sender.Start(settings.trapPort, count, senders);
    int sent = -1;
    int seen = -1;
    qint64 quietSinceNs = 0;
    RunUntil([&] {
        if (sent < 0 && !sender.Running())
            sent = sender.Sent();
        // Done when everything sent is in, or nothing has come for half a second.
        if (sent < 0 || IntakeMoved(seen, sink.intake.count, &quietSinceNs))
            return false;
        return sink.intake.count >= sent || NowNs() - quietSinceNs > 500'000'000;
    });
    ticks.stop();
    const long stormKb = ResidentKilobytes();
    const int logged = sink.intake.count;

    QModelIndexList rows;
    for (int row = 0; row < log.rowCount(); ++row)
        rows.append(log.index(row, 0));
    log.ConfirmRows(rows);
    rows.clear();
    log.SaveAndClear();
    QCoreApplication::processEvents();
    const long afterKb = ResidentKilobytes();
    snmp.Shutdown();

    std::printf("storm of %d SNMPv1 traps from %d senders of another process among %d devices on the map, "
                "notifications off\n",
                sent, senderCount, deviceCount);
    std::printf("  Trap signals  : %d, lost %d\n", int(trapSignals.count), sent - int(trapSignals.count));
    std::printf("  events log    : %d events at %.0f/s from first to last (goal >= 30000/s, ratio %.2f)\n", logged,
                sink.intake.Rate(), sink.intake.Rate() / 30000);
    std::printf("  GUI thread    : longest gap between ticks of a 5 ms timer %.1f ms (goal <= 100 ms, ratio %.2f)\n",
                longestGapNs / 1e6, longestGapNs / 1e8);
    std::printf("  memory        : %.1f MiB before, %.1f MiB after the storm, %.1f MiB once confirmed and cleared "
                "(goal <= 1.10 x before, ratio %.3f)\n",
                beforeKb / 1024.0, stormKb / 1024.0, afterKb / 1024.0, double(afterKb) / beforeKb);
}

// Keeps `threads` threads busy on the CPU until the process is ended, at most an hour.
int RunHog(int threads)
{
    std::vector<std::thread> spinning;
    for (int i = 0; i < threads; ++i) {
        spinning.emplace_back([] {
            const qint64 endNs = NowNs() + 3600'000'000'000;
            volatile quint64 sink = 0;
            while (NowNs() < endNs)
                sink = sink + 1;
        });
    }
    for (std::thread& thread : spinning)
        thread.join();
    return 0;
}

// The value after `option` in the arguments, else `fallback`.
int Option(const QStringList& arguments, const QString& option, int fallback)
{
    const qsizetype at = arguments.indexOf(option);
    return at >= 0 && at + 1 < arguments.size() ? arguments.at(at + 1).toInt() : fallback;
}

// Runs this program again as "nobody" when started as root, so that the receiver has a
// normal user's limits (no forced socket buffers).
void BecomeNormalUser(char* argv[])
{
    if (geteuid() != 0 || getenv("QUAXEL_BENCH_AS_USER"))
        return;
    setenv("QUAXEL_BENCH_AS_USER", "1", 1);
    setenv("HOME", "/tmp", 1);
    std::vector<char*> args{const_cast<char*>("setpriv"), const_cast<char*>("--reuid=nobody"),
                            const_cast<char*>("--regid=nogroup"), const_cast<char*>("--clear-groups"),
                            const_cast<char*>("--")};
    for (int i = 0; argv[i]; ++i)
        args.push_back(argv[i]);
    args.push_back(nullptr);
    execv("/usr/bin/setpriv", args.data());
    std::perror("setpriv");
    std::exit(1);
}

} // namespace

int main(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (arguments.value(0) == QStringLiteral("--send"))
        return RunSender(arguments.mid(1));
    if (arguments.value(0) == QStringLiteral("--spin"))
        return RunHog(arguments.value(1).toInt());
    BecomeNormalUser(argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = Option(arguments, QStringLiteral("--rounds"), 10);
    const int burst = Option(arguments, QStringLiteral("--burst"), 50000);
    const int storm = Option(arguments, QStringLiteral("--storm"), 200000);
    const int hogThreads = Option(arguments, QStringLiteral("--hog"), 0);
    QProcess hog;
    if (hogThreads > 0)
        hog.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--spin"), QString::number(hogThreads)});
    std::printf("receivers run as uid %d with the system's rmem_default and rmem_max; %d of %d CPUs kept busy by "
                "another process\n",
                int(geteuid()), hogThreads, QThread::idealThreadCount());
    const bool done = Bursts(rounds, burst);
    if (done && storm > 0)
        Storm(storm, 10000, 100);
    hog.kill();
    hog.waitForFinished();
    return done ? 0 : 1;
}
