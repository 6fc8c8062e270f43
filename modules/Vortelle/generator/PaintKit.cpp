/*
 * Turns simple shapes into painter calls for the picture painters. Colours are looked up in
 * PicturePalette, FaceBrush picks a gradient or a plain fill, and EdgePen picks the outline. Block
 * is built from Face, and Port from Disc, Panel and Face. The drawing calls put the painter's pen,
 * brush and transform back afterwards, so they can be mixed with direct painting through the same
 * QPainter.
 */
#include "PaintKit.h"

#include <QLineF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <array>

namespace {

QColor C(PicturePalette::Colour colour)
{
    return PicturePalette::Get(colour);
}

// Clear as the edge colour means no outline at all. The miter join keeps the corners of boxes
// pointed at this small scale.
QPen EdgePen(PicturePalette::Colour edge)
{
    if (edge == PicturePalette::Clear)
        return Qt::NoPen;
    QPen pen(C(edge), 1.0);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

} // namespace

PaintKit::PaintKit(QPainter* painter, bool flat)
    : m_painter(painter)
    , m_flat(flat)
{
}

QBrush PaintKit::FaceBrush(const QRectF& bounds, Colour colour) const
{
    // The lighter and darker shades of a gradient are not palette entries, so a flat kit keeps to
    // the exact colour.
    if (m_flat)
        return C(colour);
    QLinearGradient gradient(bounds.topLeft(), bounds.bottomLeft());
    gradient.setColorAt(0.0, C(colour).lighter(112));
    gradient.setColorAt(1.0, C(colour).darker(106));
    return gradient;
}

void PaintKit::Face(const QPolygonF& outline, Colour colour, Colour edge)
{
    m_painter->save();
    m_painter->setBrush(FaceBrush(outline.boundingRect(), colour));
    m_painter->setPen(EdgePen(edge));
    // A one-pixel pen is centred on its path, so on whole coordinates it would smear over two
    // pixel rows. Half a pixel of shift puts an edge at x = 2 onto the column from 2 to 3.
    m_painter->drawPolygon(outline.translated(0.5, 0.5));
    m_painter->restore();
}

void PaintKit::Panel(const QRectF& rect, Colour colour, qreal radius, Colour edge)
{
    m_painter->save();
    m_painter->setBrush(FaceBrush(rect, colour));
    m_painter->setPen(EdgePen(edge));
    // With an edge the box shrinks by half a pixel on each side, so the stroke stays inside the
    // rectangle: a 10 by 6 box is outlined along 9 by 5. Without an edge the fill takes the full
    // rectangle.
    const QRectF inner = edge == PicturePalette::Clear ? rect : rect.adjusted(0.5, 0.5, -0.5, -0.5);
    if (radius > 0.0 && !m_flat)
        m_painter->drawRoundedRect(inner, radius, radius);
    else
        m_painter->drawRect(inner);
    m_painter->restore();
}

void PaintKit::Block(const QRectF& front, qreal depth, Colour top, Colour face, Colour side)
{
    // y grows downwards, so the negative depth leads up and to the right. A front at (0, 10), 20
    // wide, with depth 4 has its top's back edge from (4, 6) to (24, 6); callers must leave that
    // room.
    const QPointF offset(depth, -depth);
    Face(QPolygonF({front.topLeft(), front.topLeft() + offset, front.topRight() + offset, front.topRight()}), top);
    Face(QPolygonF({front.topRight(), front.topRight() + offset, front.bottomRight() + offset, front.bottomRight()}),
         side);
    // The front comes last so that its outline lies over the edges it shares with the top and the
    // side.
    Face(QPolygonF(front), face);
}

void PaintKit::Disc(const QPointF& centre, qreal radius, Colour colour, Colour edge)
{
    m_painter->save();
    m_painter->setPen(EdgePen(edge));
    m_painter->setBrush(C(colour));
    m_painter->drawEllipse(centre, radius, radius);
    m_painter->restore();
}

void PaintKit::Lamp(const QPointF& centre, qreal radius, int n)
{
    static const std::array<Colour, 8> pattern = {PicturePalette::Green, PicturePalette::Green, PicturePalette::Amber,
                                                  PicturePalette::Green, PicturePalette::Red,   PicturePalette::Green,
                                                  PicturePalette::Amber, PicturePalette::Green};
    // The pattern repeats after eight lamps: n = 10 gives index 2, amber. The unsigned remainder
    // keeps the index within the array.
    const Colour colour = pattern.at(std::size_t(n) % pattern.size());
    if (m_flat) {
        Disc(centre, radius, colour);
        return;
    }
    m_painter->save();
    // The light spot sits up and to the left of the centre, which makes the lamp look round and
    // lit from there.
    QRadialGradient glow(centre - QPointF(radius * 0.3, radius * 0.3), radius * 1.2);
    glow.setColorAt(0.0, C(colour).lighter(160));
    glow.setColorAt(1.0, C(colour));
    m_painter->setPen(QPen(C(colour).darker(160), 0.6));
    m_painter->setBrush(glow);
    m_painter->drawEllipse(centre, radius, radius);
    m_painter->restore();
}

void PaintKit::Port(const QRectF& rect, const QString& kind)
{
    // The nested Disc, Panel and Face calls save and restore for themselves; this pair covers the
    // pen and brush set directly below. A kind that matches none of the three names gets the last
    // branch, the plain dark socket with a notch.
    m_painter->save();
    if (kind == QLatin1String("bnc")) {
        const qreal r = qMin(rect.width(), rect.height()) / 2.0;
        Disc(rect.center(), r, PicturePalette::Silver, PicturePalette::Slate);
        Disc(rect.center(), qMax(0.8, r * 0.4), PicturePalette::Ink);
    } else if (kind == QLatin1String("fibre")) {
        Panel(rect, PicturePalette::Ice, 0.5, PicturePalette::Slate);
        // The lower limit keeps the two fibre holes visible in a tiny port. At 8 by 4 the radius
        // is 2 - 0.6 = 1.4, with the centres 2.4 and 5.6 from the left.
        const qreal r = qMax(0.6, qMin(rect.width() / 4.0, rect.height() / 2.0) - 0.6);
        Disc(QPointF(rect.left() + rect.width() * 0.3, rect.center().y()), r, PicturePalette::Blue);
        Disc(QPointF(rect.left() + rect.width() * 0.7, rect.center().y()), r, PicturePalette::Blue);
    } else if (kind == QLatin1String("serial")) {
        const qreal inset = rect.width() * 0.12;
        Face(QPolygonF({rect.topLeft(), rect.topRight(), QPointF(rect.right() - inset, rect.bottom()),
                        QPointF(rect.left() + inset, rect.bottom())}),
             PicturePalette::Steel, PicturePalette::Ink);
        m_painter->setPen(Qt::NoPen);
        m_painter->setBrush(PicturePalette::Get(PicturePalette::Ink));
        // About one pin per 2.5 pixels, but at least two. A width of 10 gives 4 pins, spread 1.9
        // apart over the 7.6 left between the insets.
        const int pins = qMax(2, int(rect.width() / 2.5));
        for (int i = 0; i < pins; ++i)
            m_painter->drawRect(
                QRectF(rect.left() + inset + 0.5 + i * (rect.width() - 2 * inset) / pins, rect.center().y(), 1.0, 1.0));
    } else {
        m_painter->setPen(Qt::NoPen);
        m_painter->setBrush(PicturePalette::Get(PicturePalette::Ink));
        m_painter->drawRect(rect);
        m_painter->setBrush(PicturePalette::Get(PicturePalette::Slate));
        const qreal notch = qMax(1.0, rect.width() * 0.4);
        m_painter->drawRect(QRectF(rect.center().x() - notch / 2.0, rect.bottom() - 1.0, notch, 1.0));
    }
    m_painter->restore();
}

void PaintKit::Line(const QPointF& from, const QPointF& to, Colour colour, qreal width)
{
    m_painter->save();
    QPen pen(C(colour), width);
    pen.setCapStyle(Qt::RoundCap);
    m_painter->setPen(pen);
    m_painter->drawLine(from, to);
    m_painter->restore();
}

void PaintKit::Shadow(const QRectF& rect)
{
    if (m_flat)
        return;
    m_painter->save();
    QRadialGradient gradient(rect.center(), rect.width() / 2.0);
    gradient.setColorAt(0.0, QColor(0, 0, 0, 70));
    gradient.setColorAt(1.0, QColor(0, 0, 0, 0));
    m_painter->setPen(Qt::NoPen);
    m_painter->setBrush(gradient);
    m_painter->translate(rect.center());
    // The squeeze turns the circle drawn below into an ellipse as high as the rectangle: for 40 by
    // 8 the radius is 20 and the factor 0.2, so it reaches 4 up and down.
    m_painter->scale(1.0, rect.height() / rect.width());
    m_painter->drawEllipse(QPointF(0, 0), rect.width() / 2.0, rect.width() / 2.0);
    m_painter->restore();
}

void PaintKit::Arrow(const QPointF& from, const QPointF& to, qreal width, Colour colour, Colour edge)
{
    const QLineF shaft(from, to);
    const qreal length = shaft.length();
    // The head is limited to 55 % of the length, so a short arrow keeps some shaft. Length 40 and
    // width 4 give a head of 8.8; length 10 and width 6 give 5.5 instead of 13.2.
    const qreal head = qMin(length * 0.55, width * 2.2);
    QPainterPath path;
    path.moveTo(0, -width / 2.0);
    path.lineTo(length - head, -width / 2.0);
    path.lineTo(length - head, -width * 1.25);
    path.lineTo(length, 0);
    path.lineTo(length - head, width * 1.25);
    path.lineTo(length - head, width / 2.0);
    path.lineTo(0, width / 2.0);
    path.closeSubpath();
    m_painter->save();
    m_painter->translate(from);
    // The path is laid out along the x axis from the origin and then turned into place. QLineF
    // counts angles anticlockwise and QPainter rotates clockwise, hence the minus sign.
    m_painter->rotate(-shaft.angle());
    m_painter->setPen(EdgePen(edge));
    m_painter->setBrush(C(colour));
    m_painter->drawPath(path);
    m_painter->restore();
}
