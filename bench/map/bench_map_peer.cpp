// The plain-Qt peer of bench_map_links: the map of N devices with N links as plain
// QGraphicsScene items in a view of the same size, built, painted and deleted as the
// program's map is there. A device is a rectangle of its framed picture's size with a
// text item below it (name and address); a link is two lines through a bend point drawn
// as an ellipse of the bend point's size, with a text item for its name on the first.
// Run by bench_map_links as "bench_map_peer peer N"; prints its figures.
#include "BenchRounds.h"
#include "MapGrid.h"
#include "MapPaint.h"
#include "SizeRuns.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGraphicsEllipseItem>
#include <QGraphicsLineItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsView>
#include <QPen>

namespace {

// The program's framed device picture and its bend point's picture.
constexpr QSizeF PictureSize(56.0, 48.0);
constexpr double KnobSize = 32.0;

double Ms(qint64 ns)
{
    return double(ns) / 1e6;
}

void Build(QGraphicsScene* scene, int count)
{
    const MapGrid grid(count);
    const auto flags = QGraphicsItem::ItemIsMovable | QGraphicsItem::ItemIsSelectable;
    QList<QGraphicsRectItem*> pictures;
    pictures.reserve(count);
    for (int i = 0; i < count; ++i) {
        auto* picture = scene->addRect(QRectF(QPointF(), PictureSize), QPen(Qt::black), QBrush(Qt::lightGray));
        picture->setPos(grid.Position(i));
        picture->setZValue(10.0);
        picture->setFlags(flags | QGraphicsItem::ItemSendsGeometryChanges);
        // As the program writes the address it gives device i.
        const quint32 host = quint32(i) + 1;
        auto* label = new QGraphicsSimpleTextItem(
            QStringLiteral("D%1\n127.1.%2.%3").arg(i).arg(host >> 8).arg(host & 0xFF), picture);
        label->setPos((PictureSize.width() - label->boundingRect().width()) / 2.0, PictureSize.height() + 7.0);
        label->setFlag(QGraphicsItem::ItemIsSelectable);
        pictures.append(picture);
    }
    const QPen pen(QBrush(Qt::black), 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    for (int i = 0; i < count; ++i) {
        const int j = grid.Neighbour(i);
        if (i == j)
            continue;
        const QPointF a = pictures.at(i)->sceneBoundingRect().center();
        const QPointF b = pictures.at(j)->sceneBoundingRect().center();
        const QPointF bend = MapGrid::Bend(pictures.at(i)->pos(), pictures.at(j)->pos());
        auto* knob = scene->addEllipse(QRectF(0.0, 0.0, KnobSize, KnobSize), QPen(Qt::black), QBrush(Qt::red));
        knob->setPos(bend);
        knob->setZValue(8.0);
        knob->setFlags(flags | QGraphicsItem::ItemSendsGeometryChanges);
        const QPointF middle = bend + QPointF(KnobSize, KnobSize) / 2.0;
        for (const QLineF& line : {QLineF(a, middle), QLineF(middle, b)}) {
            auto* segment = scene->addLine(line, pen);
            segment->setZValue(6.0);
            segment->setFlag(QGraphicsItem::ItemIsSelectable);
            if (line.p1() == a) {
                auto* label = new QGraphicsSimpleTextItem(QStringLiteral("L%1").arg(i), segment);
                label->setPos(line.pointAt(0.5) - label->boundingRect().center());
                label->setFlag(QGraphicsItem::ItemIsSelectable);
            }
        }
    }
}

int RunPeer(int count)
{
    QGraphicsScene scene;
    QGraphicsView view(&scene);
    view.resize(MapPaint::ViewSize);
    view.show();
    QCoreApplication::processEvents();
    BenchRounds::Print("start_mib", SizeRuns::PeakMebibytes());

    QElapsedTimer timer;
    timer.start();
    Build(&scene, count);
    BenchRounds::Print("build_us_per_device", double(timer.nsecsElapsed()) / 1e3 / count);
    QCoreApplication::processEvents();

    const QRectF bounds = scene.itemsBoundingRect();
    BenchRounds::Print("first_paint_ms", Ms(MapPaint::WholeMapNs(&scene, bounds)));
    QCoreApplication::processEvents();

    for (std::size_t i = 0; i < MapPaint::ZoomLevels.size(); ++i) {
        view.resetTransform();
        view.scale(MapPaint::ZoomLevels[i], MapPaint::ZoomLevels[i]);
        BenchRounds::Print("paint_fps_" + QByteArray::number(int(i)),
                           1e9 / double(MapPaint::ViewportNs(&view, bounds)));
    }

    QCoreApplication::processEvents();
    timer.restart();
    scene.clear();
    BenchRounds::Print("delete_all_ms", Ms(timer.nsecsElapsed()));
    BenchRounds::Print("peak_mib", SizeRuns::PeakMebibytes());
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3 || arguments.at(1) != QStringLiteral("peer"))
        return 1;
    return RunPeer(arguments.at(2).toInt());
}
