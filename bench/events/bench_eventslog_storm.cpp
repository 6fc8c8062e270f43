// Raises linkDown and linkUp traps of 50 devices at a steady rate from a worker thread, as the
// SNMP service's threads raise them, through the real event dispatch into the events log
// plug-in with its two pages shown, and prints whether every event was shown, the longest
// time the GUI thread was blocked (the longest gap between ticks of a 10 ms GUI-thread timer)
// and the memory each held event costs.
//
// Usage: bench_eventslog_storm [events per second = 1000] [seconds = 60] [drain limit s = 60]
// The run ends when every event is shown, or the drain limit after the last event was raised.
#include "CEventsModel.h"
#include "EventTestDoubles.h"
#include "FakeItemsContainer.h"
#include "FakeSMIData.h"
#include "FakeSettings.h"
#include "IEventSink.h"
#include "IModule.h"
#include "ModuleExports.h"
#include "ModuleParams.h"
#include "SizeRuns.h"
#include "UiParams.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QEventLoop>
#include <QLibrary>
#include <QTabWidget>
#include <QTableView>
#include <QThread>
#include <QTimer>

#include <malloc.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <utility>

namespace {

constexpr int kDevices = 50;

// The map's counters cost nothing here, so that the memory figure is the log's own.
class SilentItemsContainer : public FakeItemsContainer
{
public:
    void UpdateItemEventCount(quint64, int, bool) override {}
};

// Hands every dispatched event to the plug-in's LogEvent, as the kernel's module host does.
class PluginSink : public IEventSink
{
public:
    LogEventFn logEvent = nullptr;
    void LogEvent(const EventTypeProperties* type, QList<QVariant> parameters, ApparatUID uid,
                  QHostAddress address) override
    {
        logEvent(type, std::move(parameters), uid, std::move(address));
    }
    SyslogParams GetSyslogParams() override { return {}; }
};

// Resident memory after handing freed memory back, in kilobytes.
long ResidentKilobytes()
{
    malloc_trim(0);
    long pages = 0;
    long resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// CPU time of the calling thread.
qint64 ThreadCpuMicroseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1'000'000 + now.tv_nsec / 1000;
}

double LoadAverage()
{
    double load = 0;
    return getloadavg(&load, 1) == 1 ? load : 0.0;
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int rate = args.size() > 1 ? args.at(1).toInt() : 1000;
    const int seconds = args.size() > 2 ? args.at(2).toInt() : 60;
    const int drainLimitSeconds = args.size() > 3 ? args.at(3).toInt() : 60;
    const int total = rate * seconds;

    QLibrary plugin(QStringLiteral(EVENTS_LOG_PLUGIN));
    auto createModule = reinterpret_cast<CreateModuleObjectFn>(plugin.resolve("CreateModuleObject"));
    auto logEvent = reinterpret_cast<LogEventFn>(plugin.resolve("LogEvent"));
    if (!createModule || !logEvent) {
        std::fprintf(stderr, "cannot load the events log plug-in: %s\n", qPrintable(plugin.errorString()));
        return 1;
    }

    FakeSettings settings;
    FakeSMIData smi;
    smi.AddResolve(QStringLiteral("linkDown"), QStringLiteral("1.3.6.1.6.3.1.1.5.3"));
    smi.AddResolve(QStringLiteral("linkUp"), QStringLiteral("1.3.6.1.6.3.1.1.5.4"));
    SilentItemsContainer items;
    for (int uid = 1; uid <= kDevices; ++uid)
        items.SetItem(quint64(uid), QStringLiteral("access-switch-%1.floor-%2").arg(uid).arg(uid % 7));
    DispatchingKernel kernel;
    kernel.settings = &settings;
    kernel.smiData = &smi;
    kernel.itemsContainer = &items;
    PluginSink sink;
    sink.logEvent = logEvent;
    CEventsModel events(&kernel, &sink);
    kernel.model = &events;
    kernel.eventTypes = &events;
    events.RebuildTree({{QStringLiteral("IF-MIB"), {QStringLiteral("linkDown"), QStringLiteral("linkUp")}}});

    ModuleParams params;
    params.kernel = &kernel;
    params.libraryPath = plugin.fileName();
    IModule* module = createModule(&params);
    QTabWidget bottom;
    UiParams ui;
    ui.bottom = &bottom;
    module->CreatePages(&ui);
    bottom.resize(1280, 400);
    bottom.show();
    QAbstractItemModel* shown = bottom.widget(1)->findChild<QTableView*>()->model();
    QCoreApplication::processEvents();
    const long residentBefore = ResidentKilobytes();

    // The GUI thread's pulse: the longest gap between two ticks is its longest block.
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    auto nowMs = [start] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    };
    std::atomic<qint64> lastTickMs = 0;
    std::atomic<qint64> longestGapMs = 0;
    std::atomic<int> gapsOver100Ms = 0;
    // On a loaded machine a gap may be the scheduler's; the GUI thread's own CPU time
    // between two ticks is the work that blocked it.
    qint64 lastTickCpuUs = ThreadCpuMicroseconds();
    std::atomic<qint64> longestBusyUs = 0;
    std::atomic<int> rows = 0;
    std::atomic<qint64> raisedAtMs = -1;
    QTimer pulse;
    pulse.setTimerType(Qt::PreciseTimer);
    pulse.setInterval(10);
    QObject::connect(&pulse, &QTimer::timeout, [&] {
        const qint64 now = nowMs();
        const qint64 gap = now - lastTickMs.exchange(now);
        longestGapMs = std::max(longestGapMs.load(), gap);
        gapsOver100Ms += gap > 100;
        const qint64 cpu = ThreadCpuMicroseconds();
        longestBusyUs = std::max(longestBusyUs.load(), cpu - std::exchange(lastTickCpuUs, cpu));
    });
    QObject::connect(shown, &QAbstractItemModel::rowsInserted, [&] { rows = shown->rowCount(); });

    auto report = [&](bool finished) {
        const qint64 runMs = nowMs();
        const qint64 drainMs = raisedAtMs >= 0 ? runMs - raisedAtMs : 0;
        // A block still going on when the drain limit ends the run counts as well.
        const qint64 longest = std::max(longestGapMs.load(), runMs - lastTickMs);
        const long residentAfter = ResidentKilobytes();
        std::printf("Events log under a storm: %d events/s for %d s through the event dispatch, both pages shown\n",
                    rate, seconds);
        std::printf("  shown           : %d of %d (%s)\n", int(rows), total,
                    rows == total ? "all"
                    : finished    ? "NOT ALL"
                                  : "NOT ALL, the drain limit ended the run");
        std::printf("  run             : %.1f s, of which %.1f s after the last event was raised\n", runMs / 1e3,
                    drainMs / 1e3);
        std::printf("  GUI thread block: longest %lld ms (target <= 100), %d gaps over 100 ms; longest work "
                    "between two ticks %.1f ms of GUI-thread CPU time (load average %.1f on %d cores)\n",
                    longest, int(gapsOver100Ms), longestBusyUs / 1e3, LoadAverage(), QThread::idealThreadCount());
        std::printf("  memory          : %.0f bytes per held event (%ld KiB resident more for %d rows; peak %ld KiB)\n",
                    rows > 0 ? double(residentAfter - residentBefore) * 1024 / rows : 0.0,
                    residentAfter - residentBefore, int(rows), SizeRuns::PeakKilobytes());
        std::fflush(stdout);
        return rows == total && longest <= 100 ? 0 : 2;
    };

    std::unique_ptr<QThread> raiser(QThread::create([&] {
        for (int i = 0; i < total; ++i) {
            std::this_thread::sleep_until(start + std::chrono::nanoseconds(qint64(i) * 1'000'000'000 / rate));
            const int device = i % kDevices + 1;
            const int port = i % 48 + 1;
            const bool down = (i / kDevices) % 2 == 0;
            const QString trap = down ? QStringLiteral("1.3.6.1.6.3.1.1.5.3") : QStringLiteral("1.3.6.1.6.3.1.1.5.4");
            kernel.RaiseEvent(down ? QStringLiteral("linkDown") : QStringLiteral("linkUp"),
                              {trap, QStringLiteral("1.3.6.1.2.1.2.2.1.1.%1").arg(port),
                               QStringLiteral("ifIndex.%1").arg(port), QString::number(port)},
                              quint64(device), QHostAddress(QStringLiteral("10.1.0.%1").arg(device)), false);
        }
        raisedAtMs = nowMs();
    }));

    // The GUI thread may be too busy to notice the drain limit: a watchdog ends the run then.
    std::atomic<bool> done = false;
    std::thread watchdog([&] {
        while (!done) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (!done && raisedAtMs >= 0 && nowMs() - raisedAtMs > qint64(drainLimitSeconds) * 1000) {
                const int code = report(false);
                std::_Exit(code);
            }
        }
    });

    QEventLoop loop;
    QTimer check;
    check.setInterval(50);
    QObject::connect(&check, &QTimer::timeout, [&] {
        if (raisedAtMs >= 0 && rows >= total)
            loop.quit();
    });
    lastTickMs = nowMs();
    lastTickCpuUs = ThreadCpuMicroseconds();
    pulse.start();
    check.start();
    raiser->start();
    loop.exec();
    pulse.stop();
    done = true;
    watchdog.join();
    raiser->wait();
    const int code = report(true);
    delete module;
    return code;
}
