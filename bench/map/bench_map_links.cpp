// Builds a map of N devices on a grid (no overlaps) with one link per device, each
// with one bend point, in one network that also holds a small network; then times
// what an operator meets on it: the first paint, showing the map again (after an item
// edit or a drop), painting a 1600 x 1000 view at three zoom levels while panning,
// navigating into the small network and back, and deleting everything.
//
// Each size runs in a process of its own, so that the peak memory belongs to that size
// alone; the sizes alternate over three rounds, so that the load of a shared machine
// falls on both alike, and each figure is the best of its three runs. Every figure is
// printed with its goal and, for the 10,000-device map, its ratio to the 1,000-device one.
#include "CItem.h"
#include "CScene.h"
#include "ItemParams.h"
#include "KnobRecord.h"
#include "SegmentRecord.h"
#include "SizeRuns.h"
#include "TestMapHost.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QPainter>
#include <QProcess>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

constexpr double Spacing = 150.0;
constexpr int Rounds = 3;
constexpr int SmallMap = 1000;
constexpr int LargeMap = 10000;
constexpr QSize ViewSize(1600, 1000);
// The whole map, a part of it, and the picture's own size.
constexpr std::array<double, 3> ZoomLevels{0.05, 0.25, 1.0};
// Where the view is centred while panning, as fractions of the map's width and height.
constexpr std::array<QPointF, 5> PanPoints{QPointF(0.5, 0.5), QPointF(0.25, 0.25), QPointF(0.75, 0.25),
                                           QPointF(0.25, 0.75), QPointF(0.75, 0.75)};
const QByteArray FigurePrefix = QByteArrayLiteral("figure ");

void PrintFigure(const char* key, double value)
{
    std::printf("%s%s %.6f\n", FigurePrefix.constData(), key, value);
}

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

// The device network with count devices and links, and a network beside them holding
// one device.
IItem* BuildMap(MapFixture& map, int count, IItem** inner)
{
    const int columns = int(std::ceil(std::sqrt(double(count))));
    IItem* root = map.container->GetRootItem();
    ItemParams params;
    map.container->InitItemParams(&params, 0);
    map.container->CreateItem(root, &params, true, false);
    IItem* net = root->GetChild(0);
    map.container->InitItemParams(&params, 1);
    for (int i = 0; i < count; ++i) {
        params.name = QStringLiteral("D%1").arg(i);
        params.position = QPointF((i % columns) * Spacing, (i / columns) * Spacing);
        map.container->CreateItem(net, &params, true, false);
    }
    // Device i to its right neighbour (the last of a row to the one below), bending half
    // a spacing below the straight line.
    for (int i = 0; i < count; ++i) {
        const int j = (i % columns == columns - 1 || i + 1 == count) ? (i + columns) % count : i + 1;
        IItem* a = net->GetChild(i);
        IItem* b = net->GetChild(j);
        const QPointF bend =
            (a->GetPictureItem()->pos() + b->GetPictureItem()->pos()) / 2.0 + QPointF(0.0, Spacing / 2.0);
        SegmentRecord first;
        first.endA = qint64(a->GetUID());
        first.endB = -1;
        SegmentRecord second;
        second.endA = -1;
        second.endB = qint64(b->GetUID());
        const QList<KnobRecord> knobs{KnobRecord{-1, bend}};
        const QList<SegmentRecord> segments{first, second};
        map.container->CreateLinkFromRecords(a, b, QStringLiteral("L%1").arg(i), 0, &knobs, &segments);
    }
    map.container->InitItemParams(&params, 0);
    params.position = QPointF(0.0, (count / columns + 1) * Spacing);
    map.container->CreateItem(net, &params, true, false);
    *inner = net->GetChild(net->GetChildCount() - 1);
    map.container->InitItemParams(&params, 1);
    params.position = QPointF();
    map.container->CreateItem(*inner, &params, true, false);
    return net;
}

// The mean time of painting the view's whole viewport, centred on each pan point in turn,
// after one paint that is not counted.
qint64 PaintViewport(QGraphicsView* view, const QRectF& map)
{
    QImage image(ViewSize, QImage::Format_ARGB32_Premultiplied);
    const auto paintAt = [&](const QPointF& fraction) {
        view->centerOn(map.left() + fraction.x() * map.width(), map.top() + fraction.y() * map.height());
        QCoreApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        view->viewport()->render(&image);
        return timer.nsecsElapsed();
    };
    paintAt(PanPoints.front());
    qint64 total = 0;
    for (const QPointF& point : PanPoints)
        total += paintAt(point);
    return total / qint64(PanPoints.size());
}

int RunSize(int count)
{
    MapFixture map;
    // The map view as the main window shows it, at the size whose paint is measured.
    QGraphicsView* view = map.host.view;
    view->setParent(nullptr);
    view->resize(ViewSize);
    view->show();

    QElapsedTimer timer;
    timer.start();
    IItem* inner = nullptr;
    IItem* net = BuildMap(map, count, &inner);
    map.container->ShowContainer(net, false);
    PrintFigure("build_us_per_device", double(timer.nsecsElapsed()) / 1e3 / count);
    Settle();

    auto* scene = static_cast<CScene*>(map.container->GetScene());
    const QRectF bounds = scene->itemsBoundingRect();
    {
        QImage image(2000, 2000, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        timer.restart();
        QPainter painter(&image);
        scene->render(&painter, QRectF(image.rect()), bounds);
        painter.end();
        PrintFigure("first_paint_ms", Ms(timer.nsecsElapsed()));
    }

    Settle();
    timer.restart();
    map.container->ShowCurrentContainer();
    PrintFigure("show_again_ms", Ms(timer.nsecsElapsed()));
    Settle();

    for (std::size_t i = 0; i < ZoomLevels.size(); ++i) {
        double zoom = ZoomLevels[i];
        map.container->SetZoom(&zoom);
        PrintFigure(QByteArrayLiteral("paint_ms_%1").replace("%1", QByteArray::number(int(i))).constData(),
                    Ms(PaintViewport(view, bounds)));
    }

    Settle();
    timer.restart();
    map.container->ShowContainer(inner, false);
    const qint64 intoNs = timer.nsecsElapsed();
    Settle();
    timer.restart();
    map.container->ShowContainer(net, false);
    const qint64 backNs = timer.nsecsElapsed();
    PrintFigure("into_ms", Ms(intoNs));
    PrintFigure("back_ms", Ms(backNs));
    PrintFigure("into_and_back_ms", Ms(intoNs + backNs));

    Settle();
    timer.restart();
    map.container->DeleteAll();
    PrintFigure("delete_all_ms", Ms(timer.nsecsElapsed()));
    PrintFigure("peak_mib", double(SizeRuns::PeakKilobytes()) / 1024.0);
    std::fflush(stdout);

    map.container.reset();
    delete view;
    return 0;
}

using Figures = QMap<QByteArray, double>;

// Runs this program for one size and reads the figures it prints.
bool RunChild(int count, Figures* figures)
{
    QProcess run;
    run.setProcessChannelMode(QProcess::SeparateChannels);
    run.setReadChannel(QProcess::StandardOutput);
    run.start(QCoreApplication::applicationFilePath(), {QString::number(count)});
    if (!run.waitForFinished(-1) || run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0)
        return false;
    for (const QByteArray& line : run.readAllStandardOutput().split('\n')) {
        if (!line.startsWith(FigurePrefix))
            continue;
        const QList<QByteArray> parts = line.mid(FigurePrefix.size()).split(' ');
        if (parts.size() == 2)
            figures->insert(parts.at(0), parts.at(1).toDouble());
    }
    return true;
}

QByteArray LoadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArrayLiteral("unknown");
    return file.readLine().split(' ').mid(0, 3).join(' ');
}

struct Row
{
    QByteArray title;
    QByteArray key;
    bool higherIsBetter;
    // The goal for the 10,000-device map: a most (or least) value, and a most ratio to
    // the 1,000-device map; 0 where there is none.
    double goal;
    double goalRatio;
    const char* unit;
};

int RunAll()
{
    std::printf("Map of N devices with N links (each with a bend point); best of %d runs per size, the sizes "
                "alternating.\nThe machine is shared: load average %s at the start",
                Rounds, LoadAverage().constData());
    std::fflush(stdout);
    Figures best[2];
    for (int round = 0; round < Rounds; ++round) {
        for (int s = 0; s < 2; ++s) {
            Figures run;
            if (!RunChild(s == 0 ? SmallMap : LargeMap, &run))
                return 1;
            // Every figure a run prints is a time or a size: the least is the best.
            for (auto it = run.cbegin(); it != run.cend(); ++it) {
                auto found = best[s].find(it.key());
                if (found == best[s].end())
                    best[s].insert(it.key(), it.value());
                else
                    *found = std::min(*found, it.value());
            }
        }
    }
    std::printf(", %s at the end.\n\n", LoadAverage().constData());

    for (Figures& figures : best) {
        for (std::size_t i = 0; i < ZoomLevels.size(); ++i) {
            const QByteArray index = QByteArray::number(int(i));
            const double ms = figures.value("paint_ms_" + index);
            figures.insert("paint_fps_" + index, ms > 0.0 ? 1000.0 / ms : 0.0);
        }
    }
    QList<Row> rows{
        {"build", "build_us_per_device", false, 0.0, 0.0, "us/device"},
        {"first paint, whole map", "first_paint_ms", false, 0.0, 0.0, "ms"},
        {"showing the map again", "show_again_ms", false, 60.0, 12.0, "ms"},
        {"into the small network", "into_ms", false, 0.0, 0.0, "ms"},
        {"back to the map", "back_ms", false, 0.0, 0.0, "ms"},
        {"into a network and back", "into_and_back_ms", false, 0.0, 12.0, "ms"},
        {"deleting all", "delete_all_ms", false, 0.0, 12.0, "ms"},
        {"peak memory", "peak_mib", false, 200.0, 0.0, "MiB"},
    };
    for (std::size_t i = 0; i < ZoomLevels.size(); ++i) {
        rows.append({"view 1600x1000, zoom " + QByteArray::number(ZoomLevels[i], 'f', 2),
                     "paint_fps_" + QByteArray::number(int(i)), true, 30.0, 0.0, "frames/s"});
    }

    std::printf("%-30s %10s %12s %12s %8s   %s\n", "figure", "unit", "1,000", "10,000", "ratio", "goal at 10,000");
    for (const Row& row : std::as_const(rows)) {
        const double small = best[0].value(row.key);
        const double large = best[1].value(row.key);
        const double ratio = small > 0.0 ? large / small : 0.0;
        QByteArray goal;
        QByteArray verdict;
        bool met = true;
        if (row.goal > 0.0) {
            goal += (row.higherIsBetter ? ">= " : "<= ") + QByteArray::number(row.goal, 'f', 0) + ' ' + row.unit;
            met = row.higherIsBetter ? large >= row.goal : large <= row.goal;
        }
        if (row.goalRatio > 0.0) {
            if (!goal.isEmpty())
                goal += ", ";
            goal += "ratio <= " + QByteArray::number(row.goalRatio, 'f', 0);
            met = met && ratio <= row.goalRatio;
        }
        if (!goal.isEmpty()) {
            const double against = row.goal > 0.0 ? large / row.goal : ratio / row.goalRatio;
            verdict =
                QByteArray(met ? " (met" : " (NOT met") + ", " + QByteArray::number(against, 'f', 2) + " of the goal)";
        }
        std::printf("%-30s %10s %12.1f %12.1f %7.2fx   %s%s\n", row.title.constData(), row.unit, small, large, ratio,
                    goal.constData(), verdict.constData());
    }
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc > 1)
        return RunSize(QByteArray(argv[1]).toInt());
    return RunAll();
}
