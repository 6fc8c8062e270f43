#pragma once

#include <QPointF>
#include <QtGlobal>

// Where an item's virtual picture stands on one container's map.
struct SchemePosition
{
    quint64 schemeUID = 0;
    QPointF position;
};
