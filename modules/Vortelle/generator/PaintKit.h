#pragma once

#include "PicturePalette.h"

#include <QBrush>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QString>

class QPainter;

// The drawing pieces the pictures share: faces, boxes, lamps, ports. A flat kit draws
// with plain fills only, for palette pictures.
class PaintKit
{
public:
    using Colour = PicturePalette::Colour;

    PaintKit(QPainter* painter, bool flat);

    QPainter* Painter() const { return m_painter; }
    bool Flat() const { return m_flat; }

    // A face in the colour, lighter towards the top unless flat, with a one-pixel edge.
    void Face(const QPolygonF& outline, Colour colour, Colour edge = PicturePalette::Charcoal);
    void Panel(const QRectF& rect, Colour colour, qreal radius = 1.0, Colour edge = PicturePalette::Charcoal);
    // A box seen from the front and above right: front, top and right side.
    void Block(const QRectF& front, qreal depth, Colour top, Colour face, Colour side);
    void Disc(const QPointF& centre, qreal radius, Colour colour, Colour edge = PicturePalette::Clear);
    // A status lamp; the n-th lamp of a front takes the n-th colour of a fixed pattern.
    void Lamp(const QPointF& centre, qreal radius, int n);
    // A socket of the kind ("rj", "bnc", "fibre", "serial") filling the rectangle.
    void Port(const QRectF& rect, const QString& kind);
    void Line(const QPointF& from, const QPointF& to, Colour colour, qreal width = 1.0);
    // A soft shadow on the ground under a device; nothing when flat.
    void Shadow(const QRectF& rect);
    // A filled arrow from `from` to `to` with the given shaft width.
    void Arrow(const QPointF& from, const QPointF& to, qreal width, Colour colour, Colour edge);

private:
    // The face's fill: lighter towards the top unless flat.
    QBrush FaceBrush(const QRectF& bounds, Colour colour) const;

    QPainter* m_painter;
    bool m_flat;
};
