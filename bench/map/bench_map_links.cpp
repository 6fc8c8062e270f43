// Builds a map of N devices on a grid (no overlaps) with one link per device,
// each with one bend point, then paints it once; prints the time per device
// for 1,000 and 10,000 devices and each run's peak memory. Each size runs in
// a process of its own so that the peak belongs to that size alone.
#include "CItem.h"
#include "CScene.h"
#include "ItemParams.h"
#include "KnobRecord.h"
#include "SegmentRecord.h"
#include "SizeRuns.h"
#include "TestMapHost.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <cstdio>

namespace {

constexpr double Spacing = 150.0;

int RunSize(int count)
{
    const int columns = int(std::ceil(std::sqrt(double(count))));
    MapFixture map;
    IItem* root = map.container->GetRootItem();

    QElapsedTimer timer;
    timer.start();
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
    const qint64 itemsNs = timer.nsecsElapsed();
    // Device i to its right neighbour (the last of a row to the one below),
    // bending half a spacing below the straight line.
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
    const qint64 linksNs = timer.nsecsElapsed() - itemsNs;
    map.container->ShowCurrentContainer();
    const qint64 buildNs = timer.nsecsElapsed();
    const qint64 showNs = buildNs - itemsNs - linksNs;

    auto* scene = static_cast<CScene*>(map.container->GetScene());
    QImage image(2000, 2000, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    timer.restart();
    QPainter painter(&image);
    scene->render(&painter, QRectF(image.rect()), scene->itemsBoundingRect());
    painter.end();
    const qint64 paintNs = timer.nsecsElapsed();

    QList<ILink*> links;
    map.container->GetAllLinks(&links);
    std::printf("%6d devices, %6lld links: build %8.1f ms (%6.1f us/device), first paint %8.1f ms "
                "(%6.1f us/device), peak memory %ld KiB\n"
                "        of the build: items %8.1f ms, links %8.1f ms, showing the map %8.1f ms\n",
                count, qlonglong(links.size()), buildNs / 1e6, buildNs / 1e3 / count, paintNs / 1e6,
                paintNs / 1e3 / count, SizeRuns::PeakKilobytes(), itemsNs / 1e6, linksNs / 1e6, showNs / 1e6);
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
    return SizeRuns::RunEach({1000, 10000});
}
