#include "FreePlace.h"

#include "GraphicsItemType.h"

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QList>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace {

bool Occupied(const QRectF& place, const QGraphicsItem* picture, const QGraphicsScene* scene,
              const QGraphicsItem* background)
{
    const QList<QGraphicsItem*> near = scene->items(place, Qt::IntersectsItemBoundingRect);
    return std::any_of(near.cbegin(), near.cend(), [&](const QGraphicsItem* item) {
        // A label counts with the picture it stands under.
        const QGraphicsItem* top = item->topLevelItem();
        return top != picture && top != background && top->type() == GraphicsItemPicture
               && FreePlace::Footprint(top).intersects(place);
    });
}

// The offset nearest to 0, 0 on the grid of steps, up to lastRing rings out, at which the
// place is wanted; the search ends at the ring from which no offset can be nearer than the
// best one found.
template <typename Wanted>
std::optional<QPointF> Nearest(QSizeF step, int lastRing, const Wanted& wanted)
{
    std::optional<QPointF> best;
    double bestDistance = 0.0;
    for (int ring = 0; ring <= lastRing && (!best || ring * std::min(step.width(), step.height()) < bestDistance);
         ++ring) {
        for (int row = -ring; row <= ring; ++row) {
            const bool edgeRow = row == -ring || row == ring;
            for (int column = -ring; column <= ring; column += edgeRow ? 1 : 2 * ring) {
                const QPointF offset(column * step.width(), row * step.height());
                const double distance = std::hypot(offset.x(), offset.y());
                if ((!best || distance < bestDistance) && wanted(offset)) {
                    best = offset;
                    bestDistance = distance;
                }
            }
        }
    }
    return best;
}

} // namespace

QRectF FreePlace::Footprint(const QGraphicsItem* picture)
{
    return picture->mapRectToScene(picture->boundingRect() | picture->childrenBoundingRect());
}

QPointF FreePlace::Find(const QGraphicsItem* picture, const QGraphicsScene* scene, const QGraphicsItem* background,
                        QPointF centre, const QRectF& visible)
{
    const QRectF footprint = Footprint(picture);
    // The middle of the footprint on centre; the gap goes round it.
    const QPointF toMiddle = centre - footprint.center();
    const QRectF middle = footprint.translated(toMiddle);
    const QRectF spaced = middle.adjusted(-Gap, -Gap, Gap, Gap);
    // Half a footprint per step finds places between items that stand apart.
    const QSizeF step(std::max(spaced.width() / 2.0, 1.0), std::max(spaced.height() / 2.0, 1.0));
    const auto free = [&](QPointF offset) { return !Occupied(spaced.translated(offset), picture, scene, background); };

    // Rings beyond this one hold no place in view.
    const int ringsInView = int(std::ceil(std::max(visible.width() / step.width(), visible.height() / step.height())));
    std::optional<QPointF> best = Nearest(
        step, ringsInView, [&](QPointF offset) { return visible.contains(middle.translated(offset)) && free(offset); });
    // A full view: the nearest free place beyond it, which the view then scrolls to.
    if (!best)
        best = Nearest(step, std::numeric_limits<int>::max(), free);
    return picture->pos() + toMiddle + *best;
}
