#pragma once

#include <QtGlobal>

class QPainter;
class QSizeF;

// How much of the map is drawn at a scale (screen pixels per scene unit). What cannot be
// read or seen is left out: labels whose lines would stand less than MinTextPixels tall,
// and bend points smaller than a pixel. Everything else is drawn alike at every scale,
// and where labels can be read nothing differs from the full drawing.
class MapDetail
{
public:
    static constexpr qreal MinTextPixels = 4.0;

    // The scale the painter draws an item at.
    static qreal Scale(const QPainter* painter);
    // Whether text whose lines are lineHeight apart can be read at scale.
    static bool TextReadable(qreal scale, qreal lineHeight);
    // Whether the labels of the map, in the font new labels take, can be read at scale.
    static bool LabelsReadable(qreal scale);
    // Whether a bend point's picture of that size covers a pixel at scale.
    static bool KnobVisible(qreal scale, const QSizeF& size);
};
