// Sequential GETs of sysDescr.0 from a local snmpd through the SNMP service, against the
// same GET made in this process with Net-SNMP's synchronous call on one open session.
// Rounds alternate (library, service, library, …); the median of each is printed, wall
// time and this process's CPU time per GET (the agent's own is in neither).
//   bench_snmp_get [GETs per round, 1000] [rounds, 7]
#include "BenchSnmpService.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>

#include <cstdio>
#include <ctime>

namespace {

const char* const SysDescr = "1.3.6.1.2.1.1.1.0";

qint64 ProcessCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Mean nanoseconds of wall and CPU time per GET over a round.
struct Round
{
    double wallNs = -1;
    double cpuNs = -1;
};

// One synchronous GET after the other; wall time negative on a failure.
Round LibraryRound(void* session, int count)
{
    oid name[MAX_OID_LEN];
    size_t length = MAX_OID_LEN;
    read_objid(SysDescr, name, &length);
    Round round;
    const qint64 cpuStart = ProcessCpuNs();
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < count; ++i) {
        netsnmp_pdu* request = snmp_pdu_create(SNMP_MSG_GET);
        snmp_add_null_var(request, name, length);
        netsnmp_pdu* response = nullptr;
        const int status = snmp_sess_synch_response(session, request, &response);
        const bool answered = status == STAT_SUCCESS && response && response->errstat == SNMP_ERR_NOERROR;
        if (response)
            snmp_free_pdu(response);
        if (!answered)
            return round;
    }
    round.wallNs = double(timer.nsecsElapsed()) / count;
    round.cpuNs = double(ProcessCpuNs() - cpuStart) / count;
    return round;
}

// GETs through the service, each one awaited in the event loop.
Round ServiceRound(CSnmp* snmp, int count)
{
    QEventLoop loop;
    int failures = 0;
    const QMetaObject::Connection done = QObject::connect(snmp, &ISNMP::AsyncReadDone, &loop, [&](quint64, int result) {
        failures += result != 0;
        loop.quit();
    });
    Round round;
    const qint64 cpuStart = ProcessCpuNs();
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < count; ++i) {
        if (!snmp->StartAsyncRead(1, QString::fromLatin1(SysDescr), 0, true))
            return round;
        loop.exec();
    }
    if (failures == 0) {
        round.wallNs = double(timer.nsecsElapsed()) / count;
        round.cpuNs = double(ProcessCpuNs() - cpuStart) / count;
    }
    QObject::disconnect(done);
    return round;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? QByteArray(argv[1]).toInt() : 1000;
    const int rounds = argc > 2 ? QByteArray(argv[2]).toInt() : 7;

    SnmpAgent agent;
    if (!agent.Start()) {
        std::fprintf(stderr, "snmpd did not start\n");
        return 1;
    }
    BenchSnmpService service(agent.Port());

    netsnmp_session settings;
    snmp_sess_init(&settings);
    const QByteArray peer = QStringLiteral("udp:127.0.0.1:%1").arg(agent.Port()).toLatin1();
    QByteArray community("public");
    settings.peername = const_cast<char*>(peer.constData());
    settings.version = SNMP_VERSION_2c;
    settings.community = reinterpret_cast<u_char*>(community.data());
    settings.community_len = size_t(community.size());
    settings.timeout = 2000000;
    settings.retries = 0;
    void* session = snmp_sess_open(&settings);
    if (!session) {
        std::fprintf(stderr, "cannot open the library's session\n");
        return 1;
    }

    QList<double> libraryWall;
    QList<double> libraryCpu;
    QList<double> serviceWall;
    QList<double> serviceCpu;
    for (int i = 0; i < rounds; ++i) {
        const Round byLibrary = LibraryRound(session, count);
        const Round byService = ServiceRound(&service.snmp, count);
        if (byLibrary.wallNs < 0 || byService.wallNs < 0) {
            std::fprintf(stderr, "a GET failed in round %d\n", i + 1);
            return 1;
        }
        libraryWall << byLibrary.wallNs;
        libraryCpu << byLibrary.cpuNs;
        serviceWall << byService.wallNs;
        serviceCpu << byService.cpuNs;
    }
    snmp_sess_close(session);
    service.snmp.Shutdown();

    const double libraryUs = Median(libraryWall) / 1000;
    const double serviceUs = Median(serviceWall) / 1000;
    std::printf("%d sequential GETs of sysDescr.0 on local snmpd, median of %d alternating rounds\n", count, rounds);
    std::printf("  SNMP service        : %8.1f us per GET, %6.1f us CPU\n", serviceUs, Median(serviceCpu) / 1000);
    std::printf("  library, synchronous: %8.1f us per GET, %6.1f us CPU\n", libraryUs, Median(libraryCpu) / 1000);
    std::printf("  ratio service/library: %.2f (goal <= 1.30)\n", serviceUs / libraryUs);
    return 0;
}
