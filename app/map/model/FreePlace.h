#pragma once

#include <QPointF>
#include <QRectF>

class QGraphicsItem;
class QGraphicsScene;

// Where a new item's picture goes: the free place nearest to the view's centre, so that
// items made one after another stand side by side in view. A place is free when the
// picture with its label, and a gap around them, covers no other item's picture or label.
class FreePlace
{
public:
    // Kept clear between the new item and the items around it.
    static constexpr double Gap = 10.0;

    // The position for picture (not yet on the scene) that puts the middle of it and its
    // label nearest to centre on a free place, within visible while there is room there;
    // background never counts.
    static QPointF Find(const QGraphicsItem* picture, const QGraphicsScene* scene, const QGraphicsItem* background,
                        QPointF centre, const QRectF& visible);

    // The picture with its children (the label) in scene coordinates.
    static QRectF Footprint(const QGraphicsItem* picture);
};
