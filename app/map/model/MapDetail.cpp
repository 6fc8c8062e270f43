/*
 * Compares sizes in screen pixels, scene size times scale, with the smallest size worth drawing.
 */
#include "MapDetail.h"

#include <QFont>
#include <QPainter>
#include <QSizeF>
#include <QStyleOptionGraphicsItem>
#include <QTextLayout>

#include <algorithm>

qreal MapDetail::Scale(const QPainter* painter)
{
    return QStyleOptionGraphicsItem::levelOfDetailFromTransform(painter->worldTransform());
}

bool MapDetail::TextReadable(qreal scale, qreal lineHeight)
{
    return scale * lineHeight >= MinTextPixels;
}

bool MapDetail::LabelsReadable(qreal scale)
{
    // A line as a label's text document spaces its lines.
    QTextLayout layout{QString(), QFont()};
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLeadingIncluded(true);
    layout.endLayout();
    return TextReadable(scale, line.height());
}

// The longer side decides: at scale 0.1 a 12 by 4 picture gives 1.2 and counts as visible, a 9 by
// 9 one gives 0.9 and does not.
bool MapDetail::KnobVisible(qreal scale, const QSizeF& size)
{
    return scale * std::max(size.width(), size.height()) >= 1.0;
}
