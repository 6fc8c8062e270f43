// The map of N devices with N links (each with a bend point) in the real main window,
// against a plain-Qt peer: a QGraphicsScene in a view of the same size holding the same
// graphics as plain items (a rectangle per picture, a text item per label, a line per
// segment, an ellipse per bend point; bench_map_peer). Both build the map, paint it whole
// once, paint a 1600 x 1000 view at three zoom levels while panning and delete it; the
// program also shows the map again (after an item edit or a drop) and navigates into a
// small network and back.
//
// Every run is a process of its own, so that its peak memory belongs to it alone; the
// rounds alternate the sizes, and within each size the program and its peer, so that the
// load of a shared machine falls on all alike. Each figure is the median of its runs,
// printed with its goal, its ratio from 1,000 to 10,000 devices (a linear figure grows
// at most 12 times) and, at 10,000, its ratio to the peer.
//
// Run: bench_map_links [--rounds N] (5 rounds unless more are asked for).
#include "BenchProgram.h"
#include "BenchRounds.h"
#include "CItemsContainer.h"
#include "CMainWindow.h"
#include "CScene.h"
#include "IItem.h"
#include "MapPaint.h"
#include "SizeRuns.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGraphicsView>

#include <array>
#include <cstdio>

namespace {

constexpr int SmallMap = 1000;
constexpr int LargeMap = 10000;
constexpr int DefaultRounds = 5;

double Ms(qint64 ns)
{
    return double(ns) / 1e6;
}

// What the event loop does between two of the operator's actions: the scene polishes
// and indexes what was put on it, and the view repaints.
void Settle()
{
    QCoreApplication::processEvents();
}

int RunProgram(int count)
{
    BenchProgram program;
    IItemsContainer* items = program.Items();
    if (!items || !program.ShowWithMapView(MapPaint::ViewSize))
        return 1;
    auto* container = static_cast<CItemsContainer*>(items);
    QGraphicsView* view = program.Window()->graphicsView;
    Settle();
    BenchRounds::Print("start_mib", SizeRuns::PeakMebibytes());

    QElapsedTimer timer;
    timer.start();
    IItem* inner = nullptr;
    IItem* net = BenchProgram::BuildNetwork(items, count, &inner);
    items->ShowCurrentContainer();
    BenchRounds::Print("build_us_per_device", double(timer.nsecsElapsed()) / 1e3 / count);
    if (container->GetShownContainer() != net)
        return 1;
    Settle();

    auto* scene = static_cast<CScene*>(items->GetScene());
    const QRectF bounds = scene->itemsBoundingRect();
    BenchRounds::Print("first_paint_ms", Ms(MapPaint::WholeMapNs(scene, bounds)));

    Settle();
    timer.restart();
    items->ShowCurrentContainer();
    BenchRounds::Print("show_again_ms", Ms(timer.nsecsElapsed()));
    Settle();

    for (std::size_t i = 0; i < MapPaint::ZoomLevels.size(); ++i) {
        double zoom = MapPaint::ZoomLevels[i];
        items->SetZoom(&zoom);
        BenchRounds::Print("paint_fps_" + QByteArray::number(int(i)), 1e9 / double(MapPaint::ViewportNs(view, bounds)));
    }

    Settle();
    timer.restart();
    container->ShowContainer(inner, false);
    const qint64 intoNs = timer.nsecsElapsed();
    Settle();
    timer.restart();
    container->ShowContainer(net, false);
    const qint64 backNs = timer.nsecsElapsed();
    BenchRounds::Print("into_ms", Ms(intoNs));
    BenchRounds::Print("back_ms", Ms(backNs));

    Settle();
    timer.restart();
    items->DeleteAll();
    BenchRounds::Print("delete_all_ms", Ms(timer.nsecsElapsed()));
    BenchRounds::Print("peak_mib", SizeRuns::PeakMebibytes());
    return 0;
}

struct Row
{
    QByteArray title;
    QByteArray key;
    const char* unit;
    bool higherIsBetter;
    // At 10,000 devices: the most (or least) value, the most ratio to 1,000 devices and
    // the most ratio to the peer; 0 where there is none.
    double goal;
    double goalGrowth;
    double goalToPeer;
};

QByteArray Verdict(const Row& row, double value, double growth, double toPeer)
{
    QList<QByteArray> goals;
    bool met = true;
    if (row.goal > 0.0) {
        goals.append((row.higherIsBetter ? ">= " : "<= ") + QByteArray::number(row.goal, 'f', 0));
        met = met && (row.higherIsBetter ? value >= row.goal : value <= row.goal);
    }
    if (row.goalGrowth > 0.0) {
        goals.append("growth <= " + QByteArray::number(row.goalGrowth, 'f', 0));
        met = met && growth <= row.goalGrowth;
    }
    if (row.goalToPeer > 0.0) {
        goals.append("to peer <= " + QByteArray::number(row.goalToPeer, 'f', 2));
        met = met && toPeer <= row.goalToPeer;
    }
    if (goals.isEmpty())
        return QByteArray();
    return goals.join(", ") + (met ? "  met" : "  NOT MET");
}

int RunAll(int rounds)
{
    const QString peer = QCoreApplication::applicationDirPath() + QStringLiteral("/bench_map_peer");
    std::printf("Map of N devices with N links (each with a bend point) in the real main window, against a plain-Qt\n"
                "peer; medians of %d rounds, alternating the sizes and, within each, the program and the peer.\n"
                "The machine is shared: load average %s at the start",
                rounds, BenchRounds::LoadAverage().constData());
    std::fflush(stdout);
    const std::array<int, 2> sizes{SmallMap, LargeMap};
    std::array<BenchRounds::Samples, 2> programs;
    std::array<BenchRounds::Samples, 2> peers;
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t s = 0; s < sizes.size(); ++s) {
            const QString size = QString::number(sizes[s]);
            for (int turn = 0; turn < 2; ++turn) {
                const bool programTurn = (turn + round) % 2 == 0;
                if (!BenchRounds::Run(programTurn ? QCoreApplication::applicationFilePath() : peer,
                                      {programTurn ? QStringLiteral("program") : QStringLiteral("peer"), size},
                                      &(programTurn ? programs : peers)[s]))
                    return 1;
            }
        }
    }
    std::printf(", %s at the end.\n\n", BenchRounds::LoadAverage().constData());

    QList<Row> rows{
        {"empty start", "start_mib", "MiB", false, 0.0, 0.0, 0.0},
        {"build and show", "build_us_per_device", "us/device", false, 0.0, 0.0, 0.0},
        {"first paint, whole map", "first_paint_ms", "ms", false, 0.0, 12.0, 0.0},
        {"showing the map again", "show_again_ms", "ms", false, 60.0, 12.0, 0.0},
    };
    for (std::size_t i = 0; i < MapPaint::ZoomLevels.size(); ++i)
        rows.append({"view 1600x1000, zoom " + QByteArray::number(MapPaint::ZoomLevels[i], 'f', 2),
                     "paint_fps_" + QByteArray::number(int(i)), "frames/s", true, 30.0, 0.0, 0.0});
    rows.append({{"into the small network", "into_ms", "ms", false, 0.0, 0.0, 0.0},
                 {"back to the map", "back_ms", "ms", false, 60.0, 11.0, 0.0},
                 {"deleting all", "delete_all_ms", "ms", false, 0.0, 12.0, 0.0},
                 {"peak memory", "peak_mib", "MiB", false, 200.0, 0.0, 1.15}});

    std::printf("%-26s %10s %10s %10s %7s %10s %7s   %s\n", "figure (program)", "unit", "1,000", "10,000", "growth",
                "peer 10k", "to peer", "goal at 10,000");
    for (const Row& row : std::as_const(rows)) {
        const double small = programs[0].Median(row.key);
        const double large = programs[1].Median(row.key);
        const bool peerHasIt = peers[1].Count(row.key) > 0;
        const double peerLarge = peers[1].Median(row.key);
        const double growth = small > 0.0 ? large / small : 0.0;
        const double toPeer = peerHasIt && peerLarge > 0.0 ? large / peerLarge : 0.0;
        std::printf("%-26s %10s %10.1f %10.1f %6.2fx ", row.title.constData(), row.unit, small, large, growth);
        if (peerHasIt)
            std::printf("%10.1f %6.2fx", peerLarge, toPeer);
        else
            std::printf("%10s %7s", "-", "-");
        std::printf("   %s\n", Verdict(row, large, growth, toPeer).constData());
    }
    // Memory grows linearly when what the map adds to the empty start does.
    const double added0 = programs[0].Median("peak_mib") - programs[0].Median("start_mib");
    const double added1 = programs[1].Median("peak_mib") - programs[1].Median("start_mib");
    const double peerAdded = peers[1].Median("peak_mib") - peers[1].Median("start_mib");
    std::printf("%-26s %10s %10.1f %10.1f %6.2fx %10.1f %6.2fx   growth <= 12  %s\n", "memory added by the map", "MiB",
                added0, added1, added0 > 0.0 ? added1 / added0 : 0.0, peerAdded,
                peerAdded > 0.0 ? added1 / peerAdded : 0.0,
                added0 > 0.0 && added1 / added0 <= 12.0 ? "met" : "NOT MET");
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    BenchProgram::PrepareProcess();
    QApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() == 3 && arguments.at(1) == QStringLiteral("program"))
        return RunProgram(arguments.at(2).toInt());
    return RunAll(BenchRounds::RoundsFromArguments(arguments, DefaultRounds));
}
