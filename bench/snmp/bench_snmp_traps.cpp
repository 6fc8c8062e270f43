// Trap intake of the SNMP service, the receiver running as a normal user with the
// system's default socket buffer limits (started as root, the bench runs itself again
// as "nobody" through setpriv): a burst of SNMPv1 traps from four sockets as fast as they
// go, to one device: what is lost, and the rate from the first to the last Trap signal.
// The events log under a storm of traps is bench/events/bench_eventslog_storm.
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
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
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
    const int sent =
        SendFromThreads(TrapPackets::LinkDown("traps"), std::vector<quint32>(std::size_t(senders), INADDR_LOOPBACK),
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

} // namespace

int main(int argc, char* argv[])
{
    NormalUser::BecomeOne(argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int burst = argc > 1 ? QByteArray(argv[1]).toInt() : 50000;
    std::printf("receiver runs as uid %d; net.core.rmem_default and rmem_max as the system has them\n", int(geteuid()));
    Burst(burst, 4);
    return 0;
}
