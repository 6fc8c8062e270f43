#pragma once

#include <QRectF>
#include <QSize>

#include <array>

class QGraphicsScene;
class QGraphicsView;

// How the map benchmarks paint a map, the program's and its plain-Qt peer's alike.
namespace MapPaint {

// The map view's size.
constexpr QSize ViewSize(1600, 1000);
// The whole map, a part of it, and the pictures' own size.
constexpr std::array<double, 3> ZoomLevels{0.05, 0.25, 1.0};

// The time of painting the whole map into a 2,000 x 2,000 picture.
qint64 WholeMapNs(QGraphicsScene* scene, const QRectF& map);
// The mean time of painting the view's whole viewport, centred on five points of the map
// in turn, after one paint that is not counted.
qint64 ViewportNs(QGraphicsView* view, const QRectF& map);

} // namespace MapPaint
