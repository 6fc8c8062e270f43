// Trap intake of the SNMP service, the receiver running as a normal user with the
// system's socket buffer limits (started as root, the bench runs itself again as "nobody"
// through setpriv). Every sender is another process: this program started again in its
// sender mode.
// Bursts of SNMPv1 traps from four sockets as fast as they go, to one device, in
// rounds that alternate between the service and Net-SNMP's snmptrapd (same user, its
// own defaults): what each loses, and the medians over the rounds.
// The events log under a storm of traps is bench/events/bench_eventslog_storm.
// Usage: bench_snmp_traps [--rounds N] [--burst N] [--hog N]
//   --hog N keeps N threads of another process busy on the CPU while it runs.
#include "BenchSnmpService.h"
#include "CEventsModel.h"
#include "CSMIData.h"
#include "CSnmp.h"
#include "FakeItemsContainer.h"
#include "FakeKernel.h"
#include "IEventSink.h"
#include "NormalUser.h"
#include "SnmpAgent.h"
#include "SnmpTestServices.h"
#include "TrapPackets.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

namespace {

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
    std::printf("%d\n", SendFromThreads(TrapPackets::LinkDown("traps"), sources, port, count, senders.threads));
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
                "(load average before: %.1f)\n",
                count, BurstSenders.addresses * BurstSenders.socketsPerAddress, rounds, ProcessFigures::LoadAverage());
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
                "(load average after: %.1f)\n",
                median, median / 1.0, Median(theirLoss), ProcessFigures::LoadAverage());
    return true;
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
    NormalUser::BecomeOne(argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = Option(arguments, QStringLiteral("--rounds"), 10);
    const int burst = Option(arguments, QStringLiteral("--burst"), 50000);
    const int hogThreads = Option(arguments, QStringLiteral("--hog"), 0);
    QProcess hog;
    if (hogThreads > 0)
        hog.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--spin"), QString::number(hogThreads)});
    std::printf("receivers run as uid %d with the system's rmem_default and rmem_max; %d of %d CPUs kept busy by "
                "another process\n",
                int(geteuid()), hogThreads, QThread::idealThreadCount());
    const bool done = Bursts(rounds, burst);
    hog.kill();
    hog.waitForFinished();
    return done ? 0 : 1;
}
