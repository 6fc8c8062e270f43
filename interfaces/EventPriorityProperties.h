#pragma once

#include <QColor>

// How one event priority (0..6) is shown on the map and in the events log.
struct EventPriorityProperties
{
    // 0 none, 1 square, 2 circle, 3 rhombus, 4 triangle, 5 crossed square.
    int markerShape = 0;
    // Frame colour of a device whose highest unconfirmed event has this priority.
    QColor itemColour;
    QColor logLineColour;
};
