// The device SNMP dialog's "Read all" of a whole device: snmpd serving its system group and
// 10,240 values of its own (four command outputs of 2,560 lines, through the agent's extend
// table), read through the real SNMP service into the real dialog. For each of the dialog's
// fills it measures the longest stretch of CPU time that the GUI thread spends without
// turning its event loop: the thread's CPU clock read around every event that a loop hands
// out, and whenever a loop goes to sleep. The fills: the first read, a refresh, a refresh
// that the agent stops answering after its first subtree (the values left are marked) and
// a CSV export. Each fill counts until the dialog has sized every row. The goal is no
// stretch over 50 ms. A first round, not counted, loads what the first window of a process
// needs. The program that was built is measured; the figures of another build of the
// dialog come from running this bench of that build beside it, in alternating runs.
//
// Usage: bench_walk_dialog [rounds]   (5 by default; QT_QPA_PLATFORM=offscreen unless set)
#include "BenchSnmpService.h"
#include "CApparatureDialog.h"
#include "ContentsSizeScan.h"
#include "ModalBoxAnswerer.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>

namespace {

constexpr quint64 Device = 1;
constexpr double GoalMs = 50;
constexpr int LinesPerCommand = 2560;

double ThreadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// An application whose GUI thread measures its stretches of work: one starts when a loop
// hands out an event or wakes, and ends when that event has been handled by the outermost
// handler or a loop, a nested one included, goes to sleep.
class MeteredApplication : public QApplication
{
public:
    MeteredApplication(int& argc, char** argv)
        : QApplication(argc, argv)
    {
        QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] { Close(); });
        connect(dispatcher, &QAbstractEventDispatcher::awake, this, [this] { Open(); });
    }

    bool notify(QObject* receiver, QEvent* event) override
    {
        if (thread() != QThread::currentThread())
            return QApplication::notify(receiver, event);
        if (m_depth == 0)
            Open();
        ++m_depth;
        const bool handled = QApplication::notify(receiver, event);
        --m_depth;
        if (m_depth == 0)
            Close();
        return handled;
    }

    void Restart()
    {
        m_longest = 0;
        m_open = false;
    }
    double LongestMs() const { return m_longest; }

private:
    void Open()
    {
        if (!m_open) {
            m_open = true;
            m_start = ThreadCpuMs();
        }
    }
    void Close()
    {
        if (m_open) {
            m_open = false;
            m_longest = std::max(m_longest, ThreadCpuMs() - m_start);
        }
    }

    int m_depth = 0;
    bool m_open = false;
    double m_start = 0;
    double m_longest = 0;
};

MeteredApplication* App()
{
    return static_cast<MeteredApplication*>(QCoreApplication::instance());
}

// Runs an operation from the event loop and turns the loop until done() holds and, for a
// read, the dialog has sized every row; the longest stretch meanwhile, -1 when it took over
// a minute.
double Measure(CApparatureDialog* dialog, const std::function<void()>& operation, const std::function<bool()>& done,
               bool read = true)
{
    bool sized = !read;
    auto* scan = dialog->findChild<ContentsSizeScan*>();
    const QMetaObject::Connection measured =
        QObject::connect(scan, &ContentsSizeScan::Measured, [&sized] { sized = true; });
    App()->Restart();
    QTimer::singleShot(0, operation);
    QElapsedTimer limit;
    limit.start();
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if ((sized && done()) || limit.hasExpired(60000))
            loop.quit();
    });
    check.start(20);
    loop.exec();
    QObject::disconnect(measured);
    return limit.hasExpired(60000) ? -1 : App()->LongestMs();
}

// The dialog has shown a read that replaced the model `before` (which is gone then, or
// was none).
bool ReadShown(CApparatureDialog* dialog, const QPointer<QAbstractItemModel>& before)
{
    return dialog->oidTableView->model() && !before && !dialog->findChild<QProgressDialog*>()
           && dialog->refreshBtn->isEnabled();
}

struct Round
{
    double read = 0;
    double refresh = 0;
    double failed = 0;
    double exported = 0;
    int values = 0;
};

Round RunRound(BenchSnmpService* service, SnmpAgent* agent, const QString& csv)
{
    Round round;
    // The device view's "Read all": modal, the flat list, every value, writable.
    QPointer<CApparatureDialog> dialog =
        new CApparatureDialog(&service->kernel, Device, nullptr, true, false, true, true, {}, true, 0);
    round.read = Measure(
        dialog, [dialog] { dialog->ShowAndRead(); }, [dialog] { return ReadShown(dialog, nullptr); });
    round.values = dialog->oidTableView->model() ? dialog->oidTableView->model()->rowCount() : 0;

    QPointer<QAbstractItemModel> before = dialog->oidTableView->model();
    round.refresh = Measure(
        dialog, [dialog] { dialog->slotRefresh(); }, [dialog, before] { return ReadShown(dialog, before); });

    // The agent stops answering once the first subtree is read: the rest times out and
    // is marked.
    QObject::connect(
        &service->snmp, &ISNMP::AsyncReadNextDone, dialog.data(), [agent] { agent->Pause(); },
        Qt::SingleShotConnection);
    before = dialog->oidTableView->model();
    round.failed = Measure(
        dialog, [dialog] { dialog->slotRefresh(); }, [dialog, before] { return ReadShown(dialog, before); });
    agent->Resume();

    ModalBoxAnswerer boxes;
    boxes.AnswerBoxes(QMessageBox::Ok);
    dialog->exportComboBox->setCurrentIndex(1);
    round.exported = Measure(
        dialog, [dialog, csv] { dialog->ExportToFile(csv); }, [&boxes] { return !boxes.SeenBoxes().isEmpty(); }, false);
    if (QFile(csv).size() < round.values * 10)
        std::fprintf(stderr, "the export holds %lld bytes only\n", QFile(csv).size());

    dialog->close();
    QTimer settle;
    settle.setSingleShot(true);
    QEventLoop loop;
    QObject::connect(&settle, &QTimer::timeout, &loop, &QEventLoop::quit);
    settle.start(100);
    loop.exec();
    delete dialog.data();
    return round;
}

QString LoadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 2)
                                          : QStringLiteral("?");
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    MeteredApplication app(argc, argv);
    // The check program staged beside the program.
    qputenv("QUAXEL_MIB_CHECKER", QByteArrayLiteral(QUAXEL_BENCH_STAGE_DIR "/quaxel-mibcheck"));
    const int rounds = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 5;

    SnmpAgent agent;
    QString extend;
    for (const char name : {'a', 'b', 'c', 'd'}) {
        extend +=
            QStringLiteral("extend %1 /usr/bin/seq -f \"value %1%g\" %2\n").arg(QLatin1Char(name)).arg(LinesPerCommand);
    }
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
    // A datagram lost on a loaded machine is asked again rather than ending the walk; the
    // stopped agent times out soon.
    service.settings.retries = 1;
    service.settings.timeoutMs = 1000;
    const QString mibs = QStringLiteral(QUAXEL_BENCH_SOURCE_DIR) + QStringLiteral("/resources/MIBs/");
    service.smi.SetSearchPaths(mibs + QStringLiteral("ietf;") + mibs + QStringLiteral("iana"));
    service.smi.LoadModules({}, {mibs + QStringLiteral("ietf/SNMPv2-MIB"), mibs + QStringLiteral("ietf/IF-MIB")});
    QTemporaryDir scratch;
    const QString csv = scratch.filePath(QStringLiteral("values.csv"));

    std::printf("Walk dialog over snmpd (system group + %d values), longest GUI-thread CPU stretch, goal < %.0f ms, "
                "load average %s\n",
                4 * LinesPerCommand, GoalMs, qPrintable(LoadAverage()));
    const Round warmUp = RunRound(&service, &agent, csv);
    std::printf("warm-up: read all %6.1f, refresh %6.1f, failed read %6.1f, CSV export %6.1f ms (%d values), not "
                "counted\n",
                warmUp.read, warmUp.refresh, warmUp.failed, warmUp.exported, warmUp.values);
    QList<double> reads;
    QList<double> refreshes;
    QList<double> failures;
    QList<double> exports;
    for (int i = 1; i <= rounds; ++i) {
        const Round round = RunRound(&service, &agent, csv);
        reads.append(round.read);
        refreshes.append(round.refresh);
        failures.append(round.failed);
        exports.append(round.exported);
        std::printf("round %d: read all %6.1f, refresh %6.1f, failed read %6.1f, CSV export %6.1f ms (%d values)\n", i,
                    round.read, round.refresh, round.failed, round.exported, round.values);
        std::fflush(stdout);
    }
    const QList<double> medians{Median(reads), Median(refreshes), Median(failures), Median(exports)};
    const bool met = std::all_of(medians.cbegin(), medians.cend(), [](double ms) { return ms >= 0 && ms < GoalMs; });
    std::printf("median of %d rounds: read all %.1f, refresh %.1f, failed read %.1f, CSV export %.1f ms (goal < %.0f "
                "ms: %s), load average %s\n",
                rounds, Median(reads), Median(refreshes), Median(failures), Median(exports), GoalMs,
                met ? "met" : "NOT met", qPrintable(LoadAverage()));
    service.snmp.Shutdown();
    return 0;
}
