/*
 * Times the painting of a scene into off-screen images, either the whole map at once or the part a
 * view shows at several places. Both functions return nanoseconds and create the image before the
 * clock starts.
 */
#include "MapPaint.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>
#include <QPainter>

namespace MapPaint {

namespace {

// Where the view is centred while panning, as fractions of the map's width and height.
constexpr std::array<QPointF, 5> PanPoints{QPointF(0.5, 0.5), QPointF(0.25, 0.25), QPointF(0.75, 0.25),
                                           QPointF(0.25, 0.75), QPointF(0.75, 0.75)};

} // namespace

qint64 WholeMapNs(QGraphicsScene* scene, const QRectF& map)
{
    QImage image(2000, 2000, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QElapsedTimer timer;
    timer.start();
    QPainter painter(&image);
    scene->render(&painter, QRectF(image.rect()), map);
    // Ended before the clock is read, so that painting still pending in the painter is counted.
    painter.end();
    return timer.nsecsElapsed();
}

qint64 ViewportNs(QGraphicsView* view, const QRectF& map)
{
    QImage image(view->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    const auto paintAt = [&](const QPointF& fraction) {
        view->centerOn(map.left() + fraction.x() * map.width(), map.top() + fraction.y() * map.height());
        // Handles the events that centring has posted before the timer starts, leaving only the
        // render call measured.
        QCoreApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        view->viewport()->render(&image);
        return timer.nsecsElapsed();
    };
    // An untimed first paint, its result dropped, so that first-use costs stay out of the mean
    // over the five points.
    paintAt(PanPoints.front());
    qint64 total = 0;
    for (const QPointF& point : PanPoints)
        total += paintAt(point);
    return total / qint64(PanPoints.size());
}

} // namespace MapPaint
