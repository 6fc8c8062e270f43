// Trap intake of the SNMP service, the receiver running as a normal user with the
// system's default socket buffer limits (started as root, the bench runs itself again
// as "nobody" through setpriv).
// 1. A burst of SNMPv1 traps from four sockets as fast as they go, to one device: what
//    is lost, and the rate from the first to the last Trap signal.
// 2. A storm from 100 senders among 10,000 devices on a real map, into the real events
//    log on the GUI thread with every notification off: the intake, the longest the GUI
//    thread was kept from a 5 ms timer, and the memory before, and after the events were
//    confirmed and cleared.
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
    // Waits until nothing has arrived for half a second.
    void WaitForQuiet() const
    {
        int seen = -1;
        while (count != seen) {
            seen = count;
            QThread::msleep(500);
        }
    }
    double Rate() const { return count > 1 ? (count - 1) * 1e9 / double(lastNs - firstNs) : 0; }
};

void Burst(int count, int senders)
{
    FakeSettings settings;
    settings.trapPort = SnmpAgent::FreeUdpPort();
    CSMIData smi;
    FakeItemsContainer items;
    DispatchingKernel kernel;
    kernel.settings = &settings;
    kernel.smiData = &smi;
    kernel.itemsContainer = &items;
    CountingSink sink;
    CEventsModel model(&kernel, &sink);
    kernel.model = &model;
    kernel.eventTypes = &model;
    ItemParams device;
    device.uid = 1;
    device.address = QHostAddress(QStringLiteral("127.0.0.1"));
    device.catchTraps = true;
    device.trapCommunity = QStringLiteral("traps");
    items.AddDevice(device);
    CSnmp snmp;
    snmp.Init(&kernel);
    TrapClock clock;
    QObject::connect(
        &snmp, &ISNMP::Trap, &snmp, [&](quint64, QString) { clock.Tick(); }, Qt::DirectConnection);

    const qint64 startNs = NowNs();
    const int sent = SendFromThreads(LinkDownTrap("traps"), std::vector<quint32>(std::size_t(senders), INADDR_LOOPBACK),
                                     settings.trapPort, count, senders);
    const double sendMs = double(NowNs() - startNs) / 1e6;
    clock.WaitForQuiet();
    const int received = clock.count;
    const int events = sink.logged;
    snmp.Shutdown();

    const double lostPercent = 100.0 * (sent - received) / qMax(1, sent);
    std::printf("burst of %d SNMPv1 traps from %d sockets, sent in %.1f ms (%.0f/s)\n", sent, senders, sendMs,
                sent * 1e3 / sendMs);
    std::printf("  Trap signals  : %d received, %d lost = %.2f %% (goal <= 1 %%, ratio %.2f)\n", received,
                sent - received, lostPercent, lostPercent / 1.0);
    std::printf("  logged events : %d of %d received (goal: all, ratio %.3f)\n", events, received,
                double(events) / qMax(1, received));
    std::printf("  intake        : %.0f traps/s from the first to the last Trap signal\n", clock.Rate());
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
    std::vector<quint32> senders;
    for (int i = 0; i < deviceCount; ++i) {
        params.name = QStringLiteral("D%1").arg(i);
        params.position = QPointF((i % 100) * 150.0, (i / 100) * 150.0);
        // The senders on the loopback network; the others where no traffic goes.
        const quint32 address = i < senderCount ? INADDR_LOOPBACK + 1 + quint32(i) : 0x0A000000u + quint32(i);
        if (i < senderCount)
            senders.push_back(address);
        params.address = QHostAddress(address);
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

    std::atomic_int sent{-1};
    std::thread sending([&] { sent = SendFromThreads(LinkDownTrap("traps"), senders, settings.trapPort, count, 4); });
    int seen = -1;
    qint64 quietSinceNs = 0;
    RunUntil([&] {
        // Done when everything sent is in, or nothing has come for half a second.
        if (sent < 0 || IntakeMoved(seen, sink.intake.count, &quietSinceNs))
            return false;
        return sink.intake.count >= sent || NowNs() - quietSinceNs > 500'000'000;
    });
    sending.join();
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

    std::printf("storm of %d SNMPv1 traps from %d senders among %d devices on the map, notifications off\n", int(sent),
                senderCount, deviceCount);
    std::printf("  Trap signals  : %d, lost %d\n", int(trapSignals.count), sent - int(trapSignals.count));
    std::printf("  events log    : %d events at %.0f/s from first to last (goal >= 30000/s, ratio %.2f)\n", logged,
                sink.intake.Rate(), sink.intake.Rate() / 30000);
    std::printf("  GUI thread    : longest gap between ticks of a 5 ms timer %.1f ms (goal <= 100 ms, ratio %.2f)\n",
                longestGapNs / 1e6, longestGapNs / 1e8);
    std::printf("  memory        : %.1f MiB before, %.1f MiB after the storm, %.1f MiB once confirmed and cleared "
                "(goal <= 1.10 x before, ratio %.3f)\n",
                beforeKb / 1024.0, stormKb / 1024.0, afterKb / 1024.0, double(afterKb) / beforeKb);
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
    BecomeNormalUser(argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int burst = argc > 1 ? QByteArray(argv[1]).toInt() : 50000;
    const int storm = argc > 2 ? QByteArray(argv[2]).toInt() : 200000;
    std::printf("receiver runs as uid %d; net.core.rmem_default and rmem_max as the system has them\n", int(geteuid()));
    Burst(burst, 4);
    if (storm > 0)
        Storm(storm, 10000, 100);
    return 0;
}
