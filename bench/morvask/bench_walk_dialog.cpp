// The device SNMP dialog's walk of a whole device: snmpd serving its system group and
// 10,000 values of its own (four command outputs of 2,500 lines, through the agent's
// extend table), read through the real SNMP service into the dialog on the GUI thread.
// Measures the longest time the GUI thread goes without handling its events while the
// dialog reads and fills (a 2 ms timer on the GUI thread: the longest time between two of
// its ticks). In alternating rounds it also measures the old fill on the same values: the
// flat list's model set on the view, its name column sized over every row and every row
// sized to its contents, all at once on the GUI thread, as the dialog filled before.
// Prints each round and the medians; the goal is no block over 100 ms. A first round, not
// counted, loads what the first window of a process needs.
//
// Usage: bench_walk_dialog [rounds]   (7 by default; QT_QPA_PLATFORM=offscreen unless set)
#include "BenchSnmpService.h"
#include "CApparatureDialog.h"
#include "COidDelegate.h"
#include "COidVectorModel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QPointer>
#include <QTableView>
#include <QTimer>

#include <cstdio>

namespace {

constexpr quint64 Device = 1;
constexpr int GoalMs = 100;

// The longest time between two ticks of a timer on the GUI thread while it runs.
class GapMeter
{
public:
    GapMeter()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(2);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Tick(); });
    }
    void Start()
    {
        m_longestNs = 0;
        m_clock.start();
        m_last = 0;
        m_timer.start();
    }
    double StopMs()
    {
        Tick();
        m_timer.stop();
        return double(m_longestNs) / 1e6;
    }

private:
    void Tick()
    {
        const qint64 now = m_clock.nsecsElapsed();
        m_longestNs = std::max(m_longestNs, now - m_last);
        m_last = now;
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longestNs = 0;
};

void Settle(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (!timer.hasExpired(ms))
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

struct DialogRound
{
    double longestMs = 0;
    double totalMs = 0;
    int values = 0;
};

DialogRound DialogPath(FakeKernel* kernel)
{
    DialogRound round;
    GapMeter meter;
    QElapsedTimer total;
    meter.Start();
    total.start();
    auto* dialog = new CApparatureDialog(kernel, Device, nullptr, true, false, true, true, {}, true, 0);
    QPointer<CApparatureDialog> guard(dialog);
    dialog->ShowAndRead();
    round.totalMs = double(total.nsecsElapsed()) / 1e6;
    // Whatever the dialog still does once the read returned counts as well.
    Settle(1000);
    round.longestMs = meter.StopMs();
    round.values = dialog->oidTableView->model() ? dialog->oidTableView->model()->rowCount() : 0;
    dialog->close();
    Settle(50);
    delete guard.data();
    return round;
}

// The fill as the dialog did it before, on a view of the same size.
double OldFillPath(FakeKernel* kernel)
{
    QTableView view;
    view.resize(600, 400);
    view.setAlternatingRowColors(true);
    view.setWordWrap(false);
    view.horizontalHeader()->setStretchLastSection(true);
    view.horizontalHeader()->setResizeContentsPrecision(-1);
    view.show();
    Settle(50);
    GapMeter meter;
    meter.Start();
    Settle(20);
    const QStringList patterns;
    COidVectorModel model(kernel, Device, true, false, &patterns);
    COidDelegate delegate(kernel, Device);
    view.setModel(&model);
    view.setItemDelegate(&delegate);
    view.resizeColumnToContents(0);
    view.resizeRowsToContents();
    Settle(200);
    const double longest = meter.StopMs();
    view.setModel(nullptr);
    return longest;
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The check program staged beside the program.
    qputenv("QUAXEL_MIB_CHECKER", QByteArrayLiteral(QUAXEL_BENCH_STAGE_DIR "/quaxel-mibcheck"));
    const int rounds = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 7;

    SnmpAgent agent;
    QString extend;
    for (const char name : {'a', 'b', 'c', 'd'})
        extend += QStringLiteral("extend %1 /usr/bin/seq -f \"value %1%g\" 2500\n").arg(QLatin1Char(name));
    if (!agent.Start(QStringLiteral("view bench included .1.3.6.1.2.1.1\n"
                                    "view bench included .1.3.6.1.4.1.8072.1.3.2.4\n"
                                    "rocommunity bench 127.0.0.1 -V bench\n")
                     + extend)) {
        std::fprintf(stderr, "snmpd did not start\n");
        return 1;
    }

    BenchSnmpService service(agent.Port());
    if (!service.snmp.IsInitialised()) {
        std::fprintf(stderr, "the SNMP service did not start\n");
        return 1;
    }
    service.kernel.snmp = &service.snmp;
    // The device reads the agent's bench view only, not all that "public" sees.
    ItemParams device;
    service.items.GetItemParamsByUID(Device, &device);
    device.readCommunity = QStringLiteral("bench");
    service.items.AddDevice(device);
    // A datagram lost on a loaded machine is asked again rather than ending the walk.
    service.settings.retries = 1;
    const QString mibs = QStringLiteral(QUAXEL_BENCH_SOURCE_DIR) + QStringLiteral("/resources/MIBs/");
    service.smi.SetSearchPaths(mibs + QStringLiteral("ietf;") + mibs + QStringLiteral("iana"));
    service.smi.LoadModules({}, {mibs + QStringLiteral("ietf/SNMPv2-MIB"), mibs + QStringLiteral("ietf/IF-MIB")});
    FakeKernel& kernel = service.kernel;

    std::printf("Walk dialog over snmpd (system group + 10,000 values), longest GUI-thread block, goal < %d ms\n",
                GoalMs);
    // The first window of a process loads fonts and styles, which the running program has
    // done long before: a first round that is not counted.
    const DialogRound warmUp = DialogPath(&kernel);
    std::printf("warm-up: dialog %7.1f ms (read and fill %7.1f ms, %d values), not counted\n", warmUp.longestMs,
                warmUp.totalMs, warmUp.values);
    QList<double> dialogs;
    QList<double> oldFills;
    int values = 0;
    for (int round = 1; round <= rounds; ++round) {
        // Alternating which path goes first, so that neither always finds warm caches.
        double oldFill = 0;
        if (round % 2 == 0)
            oldFill = OldFillPath(&kernel);
        const DialogRound dialog = DialogPath(&kernel);
        if (round % 2 == 1)
            oldFill = OldFillPath(&kernel);
        values = dialog.values;
        dialogs.append(dialog.longestMs);
        oldFills.append(oldFill);
        std::printf("round %d: dialog %7.1f ms (read and fill %7.1f ms, %d values), old fill %7.1f ms\n", round,
                    dialog.longestMs, dialog.totalMs, dialog.values, oldFill);
        std::fflush(stdout);
    }
    const double median = Median(dialogs);
    std::printf("median of %d rounds, %d values: old fill %.1f ms -> dialog %.1f ms (goal < %d ms: %s)\n", rounds,
                values, Median(oldFills), median, GoalMs, median < GoalMs ? "met" : "NOT met");
    service.snmp.Shutdown();
    return 0;
}
