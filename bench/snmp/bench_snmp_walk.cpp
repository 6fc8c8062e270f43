// Walks the whole MIB view of a local snmpd through the SNMP service and with
// Net-SNMP's snmpbulkwalk (same agent, same run), and prints both times and their ratio.
#include "CSMIData.h"
#include "CSnmp.h"
#include "FakeItemsContainer.h"
#include "FakeKernel.h"
#include "SnmpAgent.h"
#include "SnmpTestServices.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? QByteArray(argv[1]).toInt() : 20;

    SnmpAgent agent;
    if (!agent.Start()) {
        std::fprintf(stderr, "snmpd did not start\n");
        return 1;
    }
    FakeSettings settings;
    settings.timeoutMs = 2000;
    settings.trapPort = SnmpAgent::FreeUdpPort();
    CSMIData smi;
    FakeItemsContainer items;
    FakeKernel kernel;
    kernel.settings = &settings;
    kernel.smiData = &smi;
    kernel.itemsContainer = &items;
    ItemParams device;
    device.uid = 1;
    device.address = QHostAddress(QStringLiteral("127.0.0.1"));
    device.snmpPort = agent.Port();
    device.readVersion = 1;
    device.readCommunity = QStringLiteral("public");
    items.AddDevice(device);
    CSnmp snmp;
    snmp.Init(&kernel);

    QElapsedTimer timer;
    qint64 toolNs = 0;
    int toolLines = 0;
    for (int i = 0; i < rounds; ++i) {
        QProcess walk;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("MIBS"), QString());
        walk.setProcessEnvironment(environment);
        timer.start();
        walk.start(QStringLiteral("/usr/bin/snmpbulkwalk"),
                   {QStringLiteral("-v2c"), QStringLiteral("-Cr16"), QStringLiteral("-On"), QStringLiteral("-c"),
                    QStringLiteral("public"), QStringLiteral("127.0.0.1:%1").arg(agent.Port()), QStringLiteral(".1")});
        walk.waitForFinished(60000);
        toolNs += timer.nsecsElapsed();
        toolLines = int(walk.readAllStandardOutput().count(QByteArrayLiteral("\n")));
        if (toolLines == 0)
            std::fprintf(stderr, "%s", walk.readAllStandardError().constData());
    }
    int values = 0;
    QObject::connect(
        &snmp, &ISNMP::AsyncReadNext, &snmp, [&](quint64, int) { ++values; }, Qt::DirectConnection);
    qint64 serviceNs = 0;
    for (int i = 0; i < rounds; ++i) {
        QEventLoop loop;
        QObject::connect(&snmp, &ISNMP::AsyncReadNextDone, &loop, &QEventLoop::quit);
        timer.start();
        if (!snmp.StartAsyncReadNext(1, QStringLiteral("1"), 0))
            return 1;
        loop.exec();
        serviceNs += timer.nsecsElapsed();
    }

    snmp.Shutdown();

    const double serviceMs = double(serviceNs) / rounds / 1e6;
    const double toolMs = double(toolNs) / rounds / 1e6;
    std::printf("walk of .1 on local snmpd, %d rounds\n", rounds);
    std::printf("  SNMP service : %8.2f ms per walk, %d values\n", serviceMs, values / rounds);
    std::printf("  snmpbulkwalk : %8.2f ms per walk, %d values\n", toolMs, toolLines);
    std::printf("  ratio service/snmpbulkwalk: %.2f (target <= 1.0)\n", serviceMs / toolMs);
    return 0;
}
