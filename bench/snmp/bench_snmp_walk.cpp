// Walks through the SNMP service against Net-SNMP's snmpbulkwalk -v2c -Cr16 (same agent,
// same root, same max-repetitions), in alternating rounds (tool, service, tool, …) so
// that the machine's load falls on both alike; the median of each is printed: wall time,
// and CPU time per value, the service's (this process) against the tool's own (its
// process, start included).
// 1. the whole MIB view (.1) of a local snmpd;
// 2. a synthetic table of 1,000, 10,000 and 150,000 values served by an agent of ours
//    (table_agent.py under /usr/bin/python3).
//   bench_snmp_walk [rounds, 11]
#include "BenchSnmpService.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>

#include <sys/resource.h>

#include <cstdio>
#include <ctime>

namespace {

// Written without a leading dot: ServiceRound passes it on as it stands, while ToolRound adds the
// dot that makes it an absolute OID for the tool.
const QString TableRoot = QStringLiteral("1.3.6.1.4.1.32473.2");

// Counts every thread of this process, so work done on threads other than the caller's is
// included.
qint64 ProcessCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// CPU time of the children that have ended (the agents run on and are not counted).
qint64 EndedChildrenCpuNs()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    // A timeval holds microseconds: 1 s and 250,000 us become 1,250,000,000 ns, the unit of
    // ProcessCpuNs.
    const auto ns = [](const timeval& time) { return qint64(time.tv_sec) * 1000000000 + qint64(time.tv_usec) * 1000; };
    return ns(usage.ru_utime) + ns(usage.ru_stime);
}

// The figures of one walk. For the tool, values counts lines of output, for the service
// AsyncReadNext signals, so a value printed over several lines raises only the tool's count.
struct Round
{
    double ms = 0;
    double cpuMs = 0;
    int values = 0;
};

Round ToolRound(int port, const QString& root)
{
    QProcess walk;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("MIBS"), QString());
    walk.setProcessEnvironment(environment);
    // RUSAGE_CHILDREN takes in a child only once it has ended and been waited for. The difference
    // to this baseline is therefore the walk alone, as long as no other child is reaped in
    // between.
    const qint64 cpuStart = EndedChildrenCpuNs();
    QElapsedTimer timer;
    timer.start();
    walk.start(QStringLiteral("/usr/bin/snmpbulkwalk"),
               {QStringLiteral("-v2c"), QStringLiteral("-Cr16"), QStringLiteral("-On"), QStringLiteral("-c"),
                QStringLiteral("public"), QStringLiteral("127.0.0.1:%1").arg(port), QLatin1Char('.') + root});
    // Read as it comes, as a terminal or a pipe would.
    QByteArray output;
    // The second condition drains what is still buffered after the tool has ended. The 100 ms is
    // only the longest single wait: new output or the end of the process wakes it sooner.
    while (walk.state() != QProcess::NotRunning || walk.bytesAvailable() > 0) {
        walk.waitForReadyRead(100);
        output += walk.readAllStandardOutput();
    }
    Round round;
    round.ms = double(timer.nsecsElapsed()) / 1e6;
    round.cpuMs = double(EndedChildrenCpuNs() - cpuStart) / 1e6;
    round.values = int(output.count('\n'));
    // Without a single line the tool's own message is shown, and the round still counts, with zero
    // values.
    if (round.values == 0)
        std::fprintf(stderr, "%s", walk.readAllStandardError().constData());
    return round;
}

Round ServiceRound(CSnmp* snmp, const QString& root)
{
    Round round;
    // The direct connection counts inside the emit, so no queued event per value adds to the
    // measured time.
    const QMetaObject::Connection next = QObject::connect(
        snmp, &ISNMP::AsyncReadNext, snmp, [&](quint64, int) { ++round.values; }, Qt::DirectConnection);
    QEventLoop loop;
    QObject::connect(snmp, &ISNMP::AsyncReadNextDone, &loop, &QEventLoop::quit);
    QElapsedTimer timer;
    const qint64 cpuStart = ProcessCpuNs();
    timer.start();
    // The loop runs only for a walk that has started; otherwise the round keeps zero values.
    if (snmp->StartAsyncReadNext(1, root, 0))
        loop.exec();
    round.ms = double(timer.nsecsElapsed()) / 1e6;
    round.cpuMs = double(ProcessCpuNs() - cpuStart) / 1e6;
    // The lambda refers to the local round while snmp outlives this call: left connected, it would
    // write to a dead variable during the next walk. The other connection goes with loop.
    QObject::disconnect(next);
    return round;
}

struct Comparison
{
    double toolMs = 0;
    double toolCpuMs = 0;
    double serviceMs = 0;
    double serviceCpuMs = 0;
    int toolValues = 0;
    int serviceValues = 0;
};

Comparison Compare(BenchSnmpService* service, int port, const QString& root, int rounds)
{
    QList<double> tool;
    QList<double> toolCpu;
    QList<double> wall;
    QList<double> cpu;
    Comparison result;
    for (int i = 0; i < rounds; ++i) {
        const Round byTool = ToolRound(port, root);
        const Round byService = ServiceRound(&service->snmp, root);
        tool << byTool.ms;
        toolCpu << byTool.cpuMs;
        wall << byService.ms;
        cpu << byService.cpuMs;
        // The counts are those of the last round; only the times become medians.
        result.toolValues = byTool.values;
        result.serviceValues = byService.values;
    }
    result.toolMs = Median(tool);
    result.toolCpuMs = Median(toolCpu);
    result.serviceMs = Median(wall);
    result.serviceCpuMs = Median(cpu);
    return result;
}

void Print(const char* title, const Comparison& c)
{
    // Milliseconds per walk become microseconds per value: 30 ms over 10,000 values is 3.00 us.
    // The qMax keeps a walk without values from dividing by zero.
    const double serviceCpu = c.serviceCpuMs * 1000 / qMax(1, c.serviceValues);
    const double toolCpu = c.toolCpuMs * 1000 / qMax(1, c.toolValues);
    std::printf("%s\n", title);
    std::printf("  SNMP service : %9.2f ms per walk, %d values, %.2f us CPU per value\n", c.serviceMs, c.serviceValues,
                serviceCpu);
    std::printf("  snmpbulkwalk : %9.2f ms per walk, %d lines, %.2f us CPU per value\n", c.toolMs, c.toolValues,
                toolCpu);
    std::printf("  ratio service/snmpbulkwalk: %.2f wall (goal <= 1.00), %.2f CPU per value\n", c.serviceMs / c.toolMs,
                serviceCpu / toolCpu);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? QByteArray(argv[1]).toInt() : 11;

    SnmpAgent agent;
    if (!agent.Start()) {
        std::fprintf(stderr, "snmpd did not start\n");
        return 1;
    }
    BenchSnmpService service(agent.Port());
    Print(qPrintable(QStringLiteral("walk of .1 on local snmpd, median of %1 alternating rounds").arg(rounds)),
          Compare(&service, agent.Port(), QStringLiteral("1"), rounds));
    agent.Stop();

    const QString script = QDir(QStringLiteral(QUAXEL_BENCH_SOURCE_DIR)).filePath(QStringLiteral("table_agent.py"));
    double firstCpuPerValue = 0;
    double lastCpuPerValue = 0;
    for (const int size : {1000, 10000, 150000}) {
        const int port = SnmpAgent::FreeUdpPort();
        QProcess table;
        table.start(QStringLiteral("/usr/bin/python3"), {script, QString::number(port), QString::number(size)});
        // The script's first output is taken as the sign that it is ready to be walked; it has 30
        // s to give it.
        if (!table.waitForReadyRead(30000)) {
            std::fprintf(stderr, "table agent did not start\n");
            return 1;
        }
        BenchSnmpService tableService(port);
        // The largest table gets a third of the rounds but at least three: 11 gives 3, 30 gives
        // 10.
        const int tableRounds = size >= 100000 ? qMax(3, rounds / 3) : rounds;
        const Comparison c = Compare(&tableService, port, TableRoot, tableRounds);
        tableService.snmp.Shutdown();
        table.kill();
        // Reaped here, before the next ToolRound takes its baseline, so that the table agent's CPU
        // time is not charged to the tool.
        table.waitForFinished();
        Print(qPrintable(QStringLiteral("walk of a %1-value table (agent of ours), median of %2 alternating rounds")
                             .arg(size)
                             .arg(tableRounds)),
              c);
        const double cpuPerValue = c.serviceCpuMs / qMax(1, c.serviceValues);
        // Zero stands for not yet set, so the smallest table normally becomes the base of the
        // final ratio.
        if (firstCpuPerValue == 0)
            firstCpuPerValue = cpuPerValue;
        lastCpuPerValue = cpuPerValue;
    }
    std::printf("CPU per value at 150,000 / at 1,000 values: %.2f (goal <= 1.20, flat)\n",
                lastCpuPerValue / firstCpuPerValue);
    service.snmp.Shutdown();
    return 0;
}
