#include "OverlapFreeStep.h"

#include "GraphicsItemType.h"

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QList>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Steps looked at together: one scene query covers a stretch of the way. A picture
// mostly stands free where it is put (a loaded map), so the first stretch is its own place
// alone, and each next one doubles up to the longest.
constexpr qint64 LongestStretch = 256;
// Rounding slack: shapes that only touch do not overlap.
constexpr double Slack = 1e-7;

QRectF ShapeInScene(const QGraphicsItem* item)
{
    return item->sceneTransform().mapRect(item->shape().boundingRect());
}

// The region the rectangle sweeps from `first` to `last` steps along the way.
QPolygonF Swept(const QRectF& rect, qint64 first, qint64 last)
{
    const QRectF a = rect.translated(OverlapFreeStep::Step * double(first));
    const QRectF b = rect.translated(OverlapFreeStep::Step * double(last));
    return QPolygonF({a.topLeft(), a.topRight(), b.topRight(), b.bottomRight(), b.bottomLeft(), a.bottomLeft()});
}

// The steps n, lowest and highest, at which `moving` shifted by n steps overlaps `other`;
// first > last when it never does.
std::pair<qint64, qint64> CoveredSteps(const QRectF& moving, const QRectF& other)
{
    const QPointF step = OverlapFreeStep::Step;
    const double low = std::max((other.left() - moving.right()) / step.x(), (other.top() - moving.bottom()) / step.y());
    const double high =
        std::min((other.right() - moving.left()) / step.x(), (other.bottom() - moving.top()) / step.y());
    if (!(low + Slack < high - Slack))
        return {1, 0};
    return {qint64(std::floor(low + Slack)) + 1, qint64(std::ceil(high - Slack)) - 1};
}

} // namespace

qint64 OverlapFreeStep::Find(const QGraphicsItem* picture, const QGraphicsItem* background, qint64 from)
{
    const QGraphicsScene* scene = picture->scene();
    const QRectF moving = ShapeInScene(picture);
    qint64 stretch = 1;
    for (qint64 first = from;; first += stretch, stretch = std::min(stretch * 2, LongestStretch)) {
        const qint64 last = first + stretch - 1;
        QList<std::pair<qint64, qint64>> covered;
        const QList<QGraphicsItem*> near = scene->items(Swept(moving, first, last), Qt::IntersectsItemBoundingRect);
        for (const QGraphicsItem* other : near) {
            if (other == picture || other == background || other->type() != GraphicsItemPicture
                || picture->isAncestorOf(other))
                continue;
            const auto steps = CoveredSteps(moving, ShapeInScene(other));
            if (steps.first <= steps.second && steps.second >= first && steps.first <= last)
                covered.append(steps);
        }
        std::sort(covered.begin(), covered.end());
        qint64 candidate = first;
        for (const auto& [low, high] : std::as_const(covered)) {
            if (low > candidate)
                break;
            candidate = std::max(candidate, high + 1);
        }
        if (candidate <= last)
            return candidate;
    }
}
