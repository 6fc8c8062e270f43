#pragma once

#include <QPointF>
#include <QtGlobal>

// One bend point of a stored link.
struct KnobRecord
{
    // -1 for the link's first bend point, -2 for the second, ...
    qint64 id = 0;
    // Scene position of the bend point's top-left corner.
    QPointF position;
};
