#pragma once

#include "LinkParams.h"

#include <QtGlobal>

// One segment of a stored link. An end >= 0 is the UID of one of the link's
// end items, a negative end is the id of a KnobRecord of the same link.
struct SegmentRecord
{
    qint64 endA = 0;
    qint64 endB = 0;
    LinkParams params;
};
