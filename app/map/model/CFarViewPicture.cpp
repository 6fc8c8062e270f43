/*
 * Paints a view's viewport from a stored image instead of letting the view draw its items. The
 * event filter catches each paint event and asks Follow to bring the image up to date, while
 * NoteChanged gathers in m_stale what the scene reports between paints. m_drawnAt is the transform
 * the image was drawn at, and m_stale is kept in viewport coordinates under that same transform,
 * so the two must move together.
 */
#include "CFarViewPicture.h"

#include "CScene.h"

#include <QGraphicsView>
#include <QPaintEvent>
#include <QPainter>

namespace {

// Qt widens what it repaints for an item by two pixels for antialiasing.
constexpr int AntialiasMargin = 2;

} // namespace

CFarViewPicture::CFarViewPicture(QGraphicsView* view, CScene* scene)
    : QObject(view)
    , m_view(view)
    , m_scene(scene)
{
    connect(scene, &QGraphicsScene::changed, this, &CFarViewPicture::NoteChanged);
    view->viewport()->installEventFilter(this);
}

bool CFarViewPicture::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Paint || watched != m_view->viewport())
        return QObject::eventFilter(watched, event);
    if (!Follow())
        return QObject::eventFilter(watched, event);
    QPainter painter(m_view->viewport());
    painter.setClipRegion(static_cast<QPaintEvent*>(event)->region());
    painter.drawImage(QPoint(0, 0), m_picture);
    // The event ends here, so the view does not paint over the picture.
    return true;
}

void CFarViewPicture::NoteChanged(const QList<QRectF>& sceneRects)
{
    if (m_picture.isNull())
        return;
    // Where the picture shows them, as it was drawn.
    for (const QRectF& rect : sceneRects) {
        const QRect area = m_drawnAt.mapRect(rect).toAlignedRect();
        m_stale += area.adjusted(-AntialiasMargin, -AntialiasMargin, AntialiasMargin, AntialiasMargin);
    }
}

bool CFarViewPicture::Follow()
{
    QWidget* viewport = m_view->viewport();
    if (!m_scene || m_view->scene() != m_scene || m_scene->LabelsReadable()) {
        // An empty picture also makes NoteChanged return at once, and has the next use start with
        // a whole drawing.
        m_picture = QImage();
        return false;
    }
    const QTransform now = m_view->viewportTransform();
    const qreal ratio = viewport->devicePixelRatioF();
    const QSize size = viewport->size() * ratio;
    const bool sameScale = now.m11() == m_drawnAt.m11() && now.m12() == m_drawnAt.m12() && now.m21() == m_drawnAt.m21()
                           && now.m22() == m_drawnAt.m22();
    const QPointF shift(now.dx() - m_drawnAt.dx(), now.dy() - m_drawnAt.dy());
    // Only a shift by whole pixels can be made by moving the image; a fraction means drawing all
    // of it again.
    const bool whole = shift == shift.toPoint();
    if (m_picture.isNull() || m_picture.size() != size || m_picture.devicePixelRatio() != ratio || !sameScale
        || !whole) {
        m_picture = QImage(size, QImage::Format_ARGB32_Premultiplied);
        m_picture.setDevicePixelRatio(ratio);
        m_drawnAt = now;
        m_stale = QRegion();
        Draw(viewport->rect());
        return true;
    }
    if (!shift.isNull()) {
        // Scrolled: what stays in view moves along, what comes into view is drawn.
        const QPoint by = shift.toPoint();
        // A deep copy, as the image cannot be both source and target of an overlapping move.
        const QImage before = m_picture.copy();
        QPainter painter(&m_picture);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QPointF(by), before);
        painter.end();
        m_stale.translate(by);
        // With a viewport of 800 by 600 and a shift of -50 down, the old picture covers rows up to
        // 549 and the lowest 50 rows become stale.
        m_stale += QRegion(viewport->rect()).subtracted(viewport->rect().translated(by));
        m_drawnAt = now;
    }
    if (!m_stale.isEmpty()) {
        Draw(m_stale & viewport->rect());
        m_stale = QRegion();
    }
    return true;
}

void CFarViewPicture::Draw(const QRegion& region)
{
    QWidget* viewport = m_view->viewport();
    QPainter painter(&m_picture);
    painter.setRenderHints(m_view->renderHints());
    // Drawn at the view's own transform, clipped by rectangles alone, as the view draws.
    const QTransform toScene = m_drawnAt.inverted();
    for (const QRect& rect : region) {
        painter.save();
        painter.setClipRect(rect);
        painter.fillRect(rect, viewport->palette().brush(viewport->backgroundRole()));
        painter.setWorldTransform(m_drawnAt);
        const QRectF source = toScene.mapRect(QRectF(rect));
        // Source and target are the same scene rectangle, which leaves the scaling to the
        // painter's transform alone.
        m_scene->render(&painter, source, source, Qt::IgnoreAspectRatio);
        painter.restore();
    }
}
