#pragma once

#include <QColor>
#include <QtGlobal>

// Pen and label placement of one link segment. Stored outside the program
// inside SegmentRecord, so field order and widths are fixed.
struct LinkParams
{
    QColor colour = QColor(Qt::black);
    // Scene units.
    qint32 width = 2;
    // A Qt::PenStyle value.
    qint32 style = Qt::SolidLine;
    // Label place along the segment: 0.0 at end A, 1.0 at end B.
    float labelPosition = 0.5f;
};
