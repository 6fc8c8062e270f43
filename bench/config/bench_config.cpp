// Saves and loads a configuration of N devices on one map with one link per device (each
// with a bend point) through the configuration plug-in in the real main window, shown
// with its map view at 1600 x 1000: each size runs in a process of its own that builds
// the map, then saves and loads it in alternating pairs, each time until the event loop
// has nothing left to do; a load includes opening the loaded devices' map, as the
// operator does after loading (the program starts a loaded map at the root). Prints the median
// save and load per device for 1,000 and 10,000 devices, the load's ratio to the save
// against their goals, and each run's peak memory.
//
// Run: bench_config [--rounds N] (7 pairs per size unless more are asked for).
#include "BenchProgram.h"
#include "BenchRounds.h"
#include "CItemsContainer.h"
#include "CMainWindow.h"
#include "IItem.h"
#include "IItemsContainer.h"
#include "SizeRuns.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>

#include <array>
#include <cstdio>

namespace {

constexpr int DefaultPairs = 7;
constexpr QSize ViewSize(1600, 1000);
// At 10,000 devices: a load takes at most this many times the save of the same map, and
// at most this long per device.
constexpr double LoadToSaveGoal = 1.5;
constexpr double LoadPerDeviceGoal = 120.0;

// Triggers the plug-in's action with text as its file name, and lets the event loop do
// what the action left to it.
qint64 TimeTrigger(CMainWindow* window, const QString& name, const QString& text)
{
    auto* action = window->findChild<QAction*>(name, Qt::FindDirectChildrenOnly);
    if (!action)
        return -1;
    action->setText(text);
    QElapsedTimer timer;
    timer.start();
    action->trigger();
    QCoreApplication::processEvents();
    return timer.nsecsElapsed();
}

int RunSize(int count, int pairs)
{
    BenchProgram program;
    IItemsContainer* items = program.Items();
    if (!items || !program.ShowWithMapView(ViewSize))
        return 1;
    BenchProgram::BuildNetwork(items, count);
    items->ShowCurrentContainer();
    QCoreApplication::processEvents();

    const QString path = program.FilePath(QStringLiteral("bench.qxc"));
    for (int pair = 0; pair < pairs; ++pair) {
        const qint64 saveNs = TimeTrigger(program.Window(), QStringLiteral("Action_SaveConfig_Silent"), path);
        QElapsedTimer timer;
        timer.start();
        const qint64 triggerNs = TimeTrigger(program.Window(), QStringLiteral("Action_LoadConfig_Silent"), path);
        IItem* net = items->GetRootItem()->GetChild(0);
        if (saveNs < 0 || triggerNs < 0 || !net || net->GetChildCount() != count + 1)
            return 1;
        static_cast<CItemsContainer*>(items)->ShowContainer(net, false);
        QCoreApplication::processEvents();
        const qint64 loadNs = timer.nsecsElapsed();
        BenchRounds::Print("save_us_per_device", double(saveNs) / 1e3 / count);
        BenchRounds::Print("load_us_per_device", double(loadNs) / 1e3 / count);
        BenchRounds::Print("load_to_save", double(loadNs) / double(saveNs));
    }
    BenchRounds::Print("file_kib", double(QFileInfo(path).size()) / 1024.0);
    BenchRounds::Print("peak_mib", SizeRuns::PeakMebibytes());
    return 0;
}

int RunAll(int pairs)
{
    std::printf("Configuration of N devices with N links (each with a bend point) saved and loaded in the real main\n"
                "window, %d alternating save/load pairs per size; medians. Load average %s at the start",
                pairs, BenchRounds::LoadAverage().constData());
    std::fflush(stdout);
    const std::array<int, 2> sizes{1000, 10000};
    std::array<BenchRounds::Samples, 2> samples;
    for (std::size_t s = 0; s < sizes.size(); ++s) {
        if (!BenchRounds::Run(QCoreApplication::applicationFilePath(),
                              {QString::number(sizes[s]), QString::number(pairs)}, &samples[s]))
            return 1;
    }
    std::printf(", %s at the end.\n\n", BenchRounds::LoadAverage().constData());
    std::printf("%8s %10s %14s %14s %10s %10s   %s\n", "devices", "file KiB", "save us/dev", "load us/dev", "load/save",
                "peak MiB", "goal at 10,000: load/save <= 1.5, load <= 120 us/device");
    for (std::size_t s = 0; s < sizes.size(); ++s) {
        const BenchRounds::Samples& figures = samples[s];
        const double load = figures.Median("load_us_per_device");
        const double ratio = figures.Median("load_to_save");
        QByteArray verdict;
        if (sizes[s] == 10000) {
            const bool met = ratio <= LoadToSaveGoal && load <= LoadPerDeviceGoal;
            verdict = met ? "met" : "NOT MET";
        }
        std::printf("%8d %10.1f %14.1f %14.1f %10.2f %10.1f   %s\n", sizes[s], figures.Median("file_kib"),
                    figures.Median("save_us_per_device"), load, ratio, figures.Median("peak_mib"), verdict.constData());
    }
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    BenchProgram::PrepareProcess();
    QApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() == 3 && !arguments.at(1).startsWith(u'-'))
        return RunSize(arguments.at(1).toInt(), arguments.at(2).toInt());
    return RunAll(BenchRounds::RoundsFromArguments(arguments, DefaultPairs));
}
