// Polls 1,000 devices every 10 s, each at an address of its own on the loopback network,
// where snmpd agents listen (one agent serves about a hundred addresses), and prints the CPU this process used per poll
// cycle (user + system, all threads) with nothing to poll, for SNMP polling and for ICMP
// polling.
// Usage: bench_poll [devices] [measured cycles]
#include "CPoller.h"
#include "CSMIData.h"
#include "CSnmp.h"
#include "FakeItemsContainer.h"
#include "FakeKernel.h"
#include "FakeSettings.h"
#include "IcmpPinger.h"
#include "IcmpSocketOpener.h"
#include "SnmpAgent.h"
#include "SnmpProber.h"
#include "TestPaths.h"

#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// The period serves three ends: each device's poll period, the warm-up run and the length of a
// measured cycle. As they are equal, each device falls due about once per cycle, and the CPU time
// of a cycle is the cost of one pass over the devices.
constexpr int PeriodMs = 10000;

QHostAddress DeviceAddress(int index)
{
    return QHostAddress(QStringLiteral("127.0.%1.%2").arg(1 + index / 250).arg(1 + index % 250));
}

// RUSAGE_SELF leaves out child processes, so the running snmpd agents do not count. The total runs
// from process start, so only the difference of two calls is useful.
double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Devices one snmpd answers for: it stops listening at a little over a hundred addresses.
constexpr int DevicesPerAgent = 100;

// One snmpd answering on the addresses of a range of devices.
class ManyAddressAgent
{
public:
    // Ends snmpd before the members go. m_process is declared after m_dir and so is destroyed
    // first, which leaves the folder in place until the process object is gone.
    ~ManyAddressAgent()
    {
        m_process.terminate();
        m_process.waitForFinished(5000);
    }

    // Listens on devices first to first + count - 1, all on the same port, through one
    // comma-separated agentaddress line.
    bool Start(int first, int count, int port)
    {
        QStringList addresses;
        for (int i = first; i < first + count; ++i)
            addresses.append(QStringLiteral("udp:%1:%2").arg(DeviceAddress(i).toString()).arg(port));
        return SnmpAgent::StartSnmpd(&m_process, m_dir.path(),
                                     QStringLiteral("agentaddress %1\nrocommunity public 127.0.0.0/8\nsysName bench\n")
                                         .arg(addresses.join(QLatin1Char(','))),
                                     30000);
    }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
};

// Timers and queued signals of this thread are delivered only while an event loop runs, so a plain
// sleep would hold them up.
void RunEventLoop(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

struct Figures
{
    // The two counts are sums over all measured cycles, which Print divides by the number of
    // cycles; the list keeps one entry per cycle.
    int good = 0;
    int bad = 0;
    QList<double> cpuPerCycle;
};

// Adds the devices with UIDs 1 to devices, polls them by one method and removes them again, so the
// next call can use the same UIDs in the same container. It blocks for cycles + 1 periods.
Figures Run(FakeKernel* kernel, FakeItemsContainer* items, int devices, int cycles, int pollType, int port)
{
    for (int i = 0; i < devices; ++i) {
        ItemParams params;
        params.type = 1;
        params.uid = quint64(i + 1);
        params.address = DeviceAddress(i);
        params.snmpPort = port;
        params.readVersion = 1;
        params.readCommunity = QStringLiteral("public");
        params.pollType = pollType;
        params.pollPeriod = PeriodMs;
        items->AddDevice(params);
    }
    IcmpSocketOpener opener;
    IcmpPinger pinger(&opener, 3, 1000);
    SnmpProber prober(kernel->GetSNMP(), kernel->GetSettings(), 200);
    CPoller poller(kernel, &pinger, &prober);
    Figures figures;
    int cycleGood = 0;
    int cycleBad = 0;
    QObject::connect(&poller, &CPoller::Checked, [&](quint64, PollOutcome outcome) {
        cycleGood += outcome == PollOutcome::Good ? 1 : 0;
        cycleBad += outcome == PollOutcome::Bad ? 1 : 0;
    });
    poller.Start();
    // The first cycle spreads the devices over the period; then the cycles are measured.
    RunEventLoop(PeriodMs);
    for (int cycle = 0; cycle < cycles; ++cycle) {
        // Drops what the warm-up or the previous cycle counted, so the checks cover the same
        // window as the CPU time.
        cycleGood = 0;
        cycleBad = 0;
        const double before = CpuSeconds();
        RunEventLoop(PeriodMs);
        figures.cpuPerCycle.append(CpuSeconds() - before);
        figures.good += cycleGood;
        figures.bad += cycleBad;
    }
    // Polling stops before its devices are taken out of the container.
    poller.Stop();
    for (int i = 0; i < devices; ++i)
        items->RemoveDevice(quint64(i + 1));
    return figures;
}

// Percentages are of one core: a mean of 0.25 s in a 10 s period prints as 2.50 %. Several busy
// threads can take it past 100 %. cycles must not be 0, as the check counts are divided by it.
void Print(const char* kind, int devices, int cycles, const Figures& figures)
{
    double total = 0;
    double worst = 0;
    for (double cpu : figures.cpuPerCycle) {
        total += cpu;
        worst = qMax(worst, cpu);
    }
    const double mean = total / qMax(1, int(figures.cpuPerCycle.size()));
    std::printf("%-5s %5d devices, %d cycles of %d s: CPU per cycle mean %.3f s, worst %.3f s "
                "= %.2f %% of one core (worst %.2f %%); checks per cycle: %.0f good, %.0f bad\n",
                kind, devices, cycles, PeriodMs / 1000, mean, worst, 100.0 * mean / (PeriodMs / 1000.0),
                100.0 * worst / (PeriodMs / 1000.0), double(figures.good) / cycles, double(figures.bad) / cycles);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Text that is not a number converts to 0 and is raised to 1. The upper bound is 250 x 250,
    // the range DeviceAddress can map.
    const int devices = argc > 1 ? qBound(1, QByteArray(argv[1]).toInt(), 62500) : 1000;
    const int cycles = argc > 2 ? qMax(1, QByteArray(argv[2]).toInt()) : 3;

    // All agents can share this port because their addresses differ.
    const int port = SnmpAgent::FreeUdpPort();
    std::vector<std::unique_ptr<ManyAddressAgent>> agents;
    // The last agent takes the remainder: 250 devices give agents of 100, 100 and 50.
    for (int first = 0; first < devices; first += DevicesPerAgent) {
        agents.push_back(std::make_unique<ManyAddressAgent>());
        if (!agents.back()->Start(first, qMin(DevicesPerAgent, devices - first), port)) {
            std::fprintf(stderr, "snmpd did not start\n");
            return 1;
        }
    }
    FakeSettings settings;
    settings.timeoutMs = 2000;
    settings.retries = 1;
    CSMIData smi;
    const QString mibs = TestPaths::StageDir() + QStringLiteral("/MIBs/");
    smi.SetSearchPaths(mibs + QStringLiteral("ietf;") + mibs + QStringLiteral("iana"));
    smi.LoadModules({}, {mibs + QStringLiteral("ietf/SNMPv2-MIB")});
    FakeItemsContainer items;
    FakeKernel kernel;
    CSnmp snmp;
    kernel.settings = &settings;
    kernel.smiData = &smi;
    kernel.itemsContainer = &items;
    kernel.snmp = &snmp;
    settings.trapPort = SnmpAgent::FreeUdpPort();
    snmp.Init(&kernel);
    if (!snmp.IsInitialised()) {
        std::fprintf(stderr, "the SNMP service did not start\n");
        return 1;
    }
    // The SNMP service's own threads and the poller's timers with nothing to poll.
    Print("idle", 0, cycles, Run(&kernel, &items, 0, cycles, CPoller::PollTypeSnmp, port));
    Print("SNMP", devices, cycles, Run(&kernel, &items, devices, cycles, CPoller::PollTypeSnmp, port));
    Print("ICMP", devices, cycles, Run(&kernel, &items, devices, cycles, CPoller::PollTypeIcmp, port));
    snmp.Shutdown();
    return 0;
}
