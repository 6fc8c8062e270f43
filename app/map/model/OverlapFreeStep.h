#pragma once

#include <QPointF>
#include <QtGlobal>

class QGraphicsItem;

// Where a new picture stops when it moves by a fixed step until it overlaps no other item
// picture. Rather than one collision query per step, the pictures along its way are taken
// a stretch at a time and the first step that none of their shapes covers is worked out
// from their extents, so a placement costs what lies on its way, not steps times pictures.
class OverlapFreeStep
{
public:
    static constexpr QPointF Step{20.0, 15.0};

    // The smallest n >= from at which the picture, moved by n steps from where it stands,
    // overlaps no other item picture's shape (the background and the picture's own
    // children aside). The picture stands on a scene.
    static qint64 Find(const QGraphicsItem* picture, const QGraphicsItem* background, qint64 from);
};
