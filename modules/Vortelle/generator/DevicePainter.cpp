/*
 * Paints a device picture from a DeviceLook, on a field of 48 by 48 units. Draw picks the form by
 * name, and the form lays out its body with fixed coordinates and draws it through the PaintKit.
 * Rack, Supply, Desk, Slim and Stack leave lamps and ports to Front, while Chassis, Tower and
 * Radio place their own. Order matters throughout, because later shapes cover earlier ones.
 */
#include "DevicePainter.h"

#include "PaintKit.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

using P = PicturePalette;

// Width and height of a port in picture units; a kind not named here gets the last size. Callers
// may still narrow it to fit.
QSizeF PortSize(const QString& kind)
{
    if (kind == QLatin1String("bnc"))
        return {4.0, 4.0};
    if (kind == QLatin1String("fibre"))
        return {6.0, 3.5};
    if (kind == QLatin1String("serial"))
        return {7.0, 4.0};
    return {4.0, 3.5};
}

// Lamps from the left, ports from the right, and the accent stripe at the left edge.
void Front(PaintKit* kit, const QRectF& area, const DeviceLook& look, int ports, int lamps, P::Colour accent)
{
    kit->Panel(QRectF(area.left() + 1.0, area.top() + 1.0, 2.0, area.height() - 2.0), accent, 0.0, P::Clear);

    // Two rows need both the height and more than three lamps. Five lamps in two rows take (5 + 2
    // - 1) / 2 = 3 columns, filled column by column, so the lamp with index 3 sits in column 1,
    // row 1.
    const int lampRows = area.height() >= 11.0 && lamps > 3 ? 2 : 1;
    const int lampColumns = (lamps + lampRows - 1) / lampRows;
    // Dividing by one more than the rows leaves equal gaps: at a height of 12, two rows lie at 4
    // and 8.
    const qreal lampPitchY = area.height() / (lampRows + 1);
    for (int i = 0; i < lamps; ++i) {
        const int column = i / lampRows;
        const int row = i % lampRows;
        kit->Lamp(QPointF(area.left() + 6.0 + column * 3.6, area.top() + lampPitchY * (row + 1)), 1.2, i);
    }
    if (ports == 0)
        return;

    const qreal left = area.left() + 6.0 + lampColumns * 3.6 + 1.0;
    const qreal available = area.right() - 1.5 - left;
    QSizeF size = PortSize(look.portKind);
    int rows = 1;
    // A second row is opened when one row is too wide and the height allows it. Ports 3.5 high
    // need 2 * 3.5 + 3 = 10 units.
    if (ports * (size.width() + 1.0) > available && area.height() >= 2.0 * size.height() + 3.0)
        rows = 2;
    const int perRow = (ports + rows - 1) / rows;
    qreal pitch = size.width() + 1.0;
    // Ports that still do not fit get narrower, keeping one unit between them. With 20.3 units
    // free and 6 ports of width 4 in a row, 6 * 5 = 30 is too much, so the pitch becomes about
    // 3.38 and the width about 2.38.
    if (perRow * pitch > available) {
        pitch = available / perRow;
        size.setWidth(pitch - 1.0);
    }
    const qreal rowPitch = area.height() / (rows + 1);
    for (int i = 0; i < ports; ++i) {
        const int row = i / perRow;
        const int column = i % perRow;
        // Counts back from the right, so that the last column ends 1.5 units inside the edge. A
        // shorter last row fills from the block's left.
        const qreal x = area.right() - 1.5 - (perRow - column) * pitch + 1.0;
        const qreal y = area.top() + rowPitch * (row + 1) - size.height() / 2.0;
        kit->Port(QRectF(QPointF(std::round(x), std::round(y)), size), look.portKind);
    }
}

void Ears(PaintKit* kit, const QRectF& body)
{
    // The ears lie outside the body, 4 units on either side, so a caller must leave that room.
    for (qreal x : {body.left() - 4.0, body.right()}) {
        const QRectF ear(x, body.top(), 4.0, body.height());
        kit->Panel(ear, P::Silver, 0.5);
        kit->Disc(QPointF(ear.center().x(), ear.top() + 3.0), 0.9, P::Slate);
        // A lower ear gets just the upper disc; at 14 units the two are 8 apart.
        if (body.height() >= 14.0)
            kit->Disc(QPointF(ear.center().x(), ear.bottom() - 3.0), 0.9, P::Slate);
    }
}

// A rack-mounted front of the look's height with its ears and shadow; returns the area
// inside its edge.
QRectF RackFront(PaintKit* kit, const DeviceLook& look)
{
    // One unit gives a height of 14, and four or more give 38. Two units give 22, which centres
    // the body at (48 - 22) / 2 = 13 from the top.
    const qreal height = 6.0 + 8.0 * qMin(look.units, 4);
    const QRectF body(5.0, std::round((48.0 - height) / 2.0), 38.0, height);
    kit->Shadow(QRectF(2.0, body.bottom() - 2.0, 44.0, 7.0));
    kit->Panel(body, P::Silver, 0.5);
    Ears(kit, body);
    // The inset of one unit keeps what is drawn inside off the body's edge.
    return body.adjusted(1.0, 1.0, -1.0, -1.0);
}

void Rack(PaintKit* kit, const DeviceLook& look)
{
    Front(kit, RackFront(kit, look), look, look.ports, look.lamps, look.accent);
}

void Supply(PaintKit* kit, const DeviceLook& look)
{
    const QRectF area = RackFront(kit, look);
    // With 0 ports Front returns after the lamps, which leaves the right part free for the shapes
    // below.
    Front(kit, area, look, 0, look.lamps, look.accent);
    // The mains switch, the vent grille and a bolt.
    kit->Panel(QRectF(area.left() + 12.0, area.center().y() - 3.0, 4.0, 6.0), P::Red, 0.5, P::Ink);
    kit->Panel(QRectF(area.left() + 26.0, area.top() + 1.5, 9.0, area.height() - 3.0), P::Slate, 0.5, P::Ink);
    // Four slits, at 27.5, 29.5, 31.5 and 33.5 from the left of the area.
    for (qreal x = area.left() + 27.5; x < area.left() + 34.5; x += 2.0)
        kit->Line(QPointF(x, area.top() + 3.0), QPointF(x, area.bottom() - 3.0), P::Ink, 0.8);
    const QPointF c(area.left() + 21.0, area.center().y());
    QPolygonF bolt({c + QPointF(1.0, -5.0), c + QPointF(-2.5, 0.8), c + QPointF(0.0, 0.8), c + QPointF(-1.0, 5.0),
                    c + QPointF(2.5, -0.8), c + QPointF(0.0, -0.8)});
    // The mains switch is red, so a red accent is swapped for amber to keep the bolt distinct from
    // it.
    kit->Face(bolt, look.accent == P::Red ? P::Amber : look.accent, P::Clear);
}

void Desk(PaintKit* kit, const DeviceLook& look)
{
    // Heights are 12, 16 and 20 for one, two and three or more units. The bottom edge stays at 41,
    // so a larger device grows upwards.
    const qreal height = 12.0 + 4.0 * (qMin(look.units, 3) - 1);
    const QRectF front(4.0, 41.0 - height, 34.0, height);
    kit->Shadow(QRectF(2.0, front.bottom() - 3.0, 46.0, 8.0));
    kit->Block(front, 8.0, P::Mist, P::Silver, P::Steel);
    // The accent runs along the top of the front.
    kit->Panel(QRectF(front.left() + 1.0, front.top() + 1.0, front.width() - 1.0, 2.0), look.accent, 0.0, P::Clear);
    // The area starts 3 units lower to clear the accent strip above. Front's own stripe gets
    // silver, as the accent is already shown there.
    Front(kit, front.adjusted(0.0, 3.0, 0.0, 0.0), look, look.ports, look.lamps, P::Silver);
}

void Slim(PaintKit* kit, const DeviceLook& look)
{
    // Gives 9, 12 or 15 units of height above a fixed bottom edge at 34, which leaves room below
    // for the cable.
    const qreal height = 9.0 + 3.0 * (qMin(look.units, 3) - 1);
    const QRectF front(6.0, 34.0 - height, 30.0, height);
    kit->Shadow(QRectF(4.0, front.bottom() - 3.0, 40.0, 7.0));
    // The cable leaves the last port towards the viewer.
    const P::Colour cable = look.portKind == QLatin1String("fibre")    ? P::Amber
                            : look.portKind == QLatin1String("serial") ? P::Slate
                                                                       : P::Blue;
    kit->Block(front, 6.0, P::Mist, P::Silver, P::Steel);
    Front(kit, front.adjusted(0.0, 0.0, 0.0, 0.0), look, look.ports, look.lamps, look.accent);
    if (look.ports > 0) {
        // Starts 3.5 units from the right: the last port ends 1.5 units inside the edge, so this
        // is the middle of a port 4 units wide.
        QPainterPath path(QPointF(front.right() - 3.5, front.center().y() + 1.5));
        path.cubicTo(QPointF(front.right() - 3.0, 42.0), QPointF(front.right() + 4.0, 40.0),
                     QPointF(front.right() + 8.0, 46.0));
        // The pen and brush are set on the shared painter, so they are restored for whatever is
        // drawn next.
        kit->Painter()->save();
        kit->Painter()->setPen(QPen(PicturePalette::Get(cable), 1.6, Qt::SolidLine, Qt::RoundCap));
        // Without this, drawPath would also fill the area that the open curve encloses.
        kit->Painter()->setBrush(Qt::NoBrush);
        kit->Painter()->drawPath(path);
        kit->Painter()->restore();
    }
}

void Chassis(PaintKit* kit, const DeviceLook& look)
{
    const QRectF frame(6.0, 4.0, 36.0, 40.0);
    kit->Shadow(QRectF(4.0, frame.bottom() - 3.0, 40.0, 7.0));
    kit->Panel(frame, P::Charcoal, 0.5, P::Ink);
    Ears(kit, QRectF(frame.left() + 0.0, frame.top(), frame.width(), frame.height()));
    const QRectF fans(frame.left() + 2.0, frame.top() + 2.0, frame.width() - 4.0, 5.0);
    kit->Panel(fans, P::Slate, 0.0, P::Ink);
    // The fan strip runs from 8 to 40, so the slits stand at 10, 12 and so on up to 38.
    for (qreal x = fans.left() + 2.0; x < fans.right() - 1.0; x += 2.0)
        kit->Line(QPointF(x, fans.top() + 1.5), QPointF(x, fans.bottom() - 1.5), P::Ink, 0.8);

    // At least one card is drawn, which also keeps the division below from dividing by zero.
    const int cards = qMax(1, look.units);
    const QRectF bays(frame.left() + 2.0, fans.bottom() + 1.5, frame.width() - 4.0,
                      frame.bottom() - fans.bottom() - 3.5);
    // Cards are one unit apart: four cards in 32 units are (32 - 3) / 4 = 7.25 wide. Position and
    // width are rounded when drawn, which gives cards 7 wide at 8, 16, 25 and 33.
    const qreal width = (bays.width() - (cards - 1)) / cards;
    // Narrow cards shrink the port: at a width of 7.25 a fibre port goes from 6 to 5.75, while a
    // 4-unit port stays as it is.
    const QSizeF port = PortSize(look.portKind).boundedTo(QSizeF(width - 1.5, 10.0));
    for (int i = 0; i < cards; ++i) {
        const QRectF card(std::round(bays.left() + i * (width + 1.0)), bays.top(), std::round(width), bays.height());
        kit->Panel(card, P::Silver, 0.0, P::Ink);
        if (i < look.lamps)
            kit->Lamp(QPointF(card.center().x(), card.top() + 3.0), qMin(1.2, width / 3.0), i);
        // Here ports counts the cards that have ports, and such a card gets two. With five cards
        // and ports at 3, the first three cards show six ports in all.
        if (i < look.ports) {
            kit->Port(QRectF(QPointF(std::round(card.center().x() - port.width() / 2.0), card.top() + 8.0), port),
                      look.portKind);
            kit->Port(QRectF(QPointF(std::round(card.center().x() - port.width() / 2.0), card.top() + 14.0), port),
                      look.portKind);
        }
        kit->Panel(QRectF(card.left() + 1.0, card.bottom() - 4.0, card.width() - 2.0, 3.0), look.accent, 0.0, P::Clear);
    }
}

// The body has a fixed size; units has no effect on this form.
void Tower(PaintKit* kit, const DeviceLook& look)
{
    const QRectF front(12.0, 12.0, 20.0, 32.0);
    kit->Shadow(QRectF(8.0, front.bottom() - 3.0, 34.0, 7.0));
    kit->Block(front, 7.0, P::Mist, P::Silver, P::Steel);
    kit->Panel(QRectF(front.left() + 1.0, front.top() + 1.0, front.width() - 1.0, 3.0), look.accent, 0.0, P::Clear);
    for (int i = 0; i < look.lamps; ++i)
        kit->Lamp(QPointF(front.left() + 4.0 + i * 3.6, front.top() + 8.0), 1.2, i);
    // Four vent lines, at 12.5, 15.5, 18.5 and 21.5 below the top, between the lamps and the
    // ports.
    for (qreal y = front.top() + 12.5; y < front.top() + 23.0; y += 3.0)
        kit->Line(QPointF(front.left() + 4.0, y), QPointF(front.right() - 4.0, y), P::Steel, 1.0);
    const QSizeF port = PortSize(look.portKind);
    // Three ports to a row, so index 3 starts the second row. Two rows of ports 3.5 high end at
    // 43.5, just inside the bottom edge at 44.
    for (int i = 0; i < look.ports; ++i) {
        const qreal x = front.left() + 3.0 + (i % 3) * (port.width() + 1.5);
        const qreal y = front.bottom() - 9.0 + (i / 3) * (port.height() + 1.5);
        kit->Port(QRectF(QPointF(x, y), port), look.portKind);
    }
}

void Radio(PaintKit* kit, const DeviceLook& look)
{
    // Mast, dish and the outdoor unit clamped to the mast.
    kit->Panel(QRectF(35.0, 2.0, 3.0, 44.0), P::Steel, 0.0, P::Slate);
    const QRectF body(17.0, 12.0, 17.0, 24.0);
    kit->Panel(QRectF(body.right() - 1.0, 16.0, 4.0, 3.0), P::Slate, 0.0, P::Ink);
    kit->Panel(QRectF(body.right() - 1.0, 29.0, 4.0, 3.0), P::Slate, 0.0, P::Ink);
    // Drawn after the two clamps, so it covers their left ends and they seem to come from behind
    // it.
    kit->Panel(body, P::Mist, 3.0);
    kit->Panel(QRectF(body.left() + 2.0, body.top() + 2.0, body.width() - 4.0, 2.0), look.accent, 0.0, P::Clear);
    kit->Painter()->save();
    kit->Painter()->setPen(QPen(PicturePalette::Get(P::Slate), 1.0));
    kit->Painter()->setBrush(PicturePalette::Get(P::White));
    kit->Painter()->drawEllipse(QRectF(3.5, 8.5, 13.0, 31.0));
    kit->Painter()->setBrush(PicturePalette::Get(P::Mist));
    kit->Painter()->drawEllipse(QRectF(6.5, 14.5, 7.0, 19.0));
    kit->Painter()->restore();
    // Runs from the centre of both ellipses, (10, 24), to the left edge of the body.
    kit->Line(QPointF(10.0, 24.0), QPointF(body.left(), 24.0), P::Slate, 1.2);
    for (int i = 0; i < look.lamps; ++i)
        kit->Lamp(QPointF(body.left() + 4.0 + i * 3.6, body.bottom() - 5.0), 1.2, i);
    // One port with its cable stands for any number of ports. It starts one unit above the body's
    // lower edge, and the cable goes down to 46.
    if (look.ports > 0) {
        const QRectF port(QPointF(body.center().x() + 1.0, body.bottom() - 1.0), PortSize(look.portKind));
        kit->Port(port, look.portKind);
        kit->Line(QPointF(port.center().x(), port.bottom()), QPointF(port.center().x(), 46.0), P::Ink, 1.5);
    }
}

void Stack(PaintKit* kit, const DeviceLook& look)
{
    // The upper limit also keeps the index into the three accents in range.
    const int units = qMax(1, qMin(look.units, 3));
    const qreal height = 10.0;
    const qreal gap = 3.0;
    // Three units take 3 * 10 + 2 * 3 = 36, so the stack starts at 6 and the rails, 3 units longer
    // at both ends, run from 3 to 45.
    const qreal top = std::round((48.0 - units * height - (units - 1) * gap) / 2.0);
    // The rails come first, so that the unit bodies, from 4 to 44, cover their inner halves.
    for (qreal x : {2.0, 42.0})
        kit->Panel(QRectF(x, top - 3.0, 4.0, units * height + (units - 1) * gap + 6.0), P::Slate, 0.0, P::Ink);
    static const P::Colour accents[] = {P::Teal, P::Green, P::Violet};
    for (int i = 0; i < units; ++i) {
        const QRectF body(4.0, top + i * (height + gap), 40.0, height);
        kit->Panel(body, i % 2 ? P::Mist : P::Silver, 0.5);
        kit->Disc(QPointF(body.left() + 1.5, body.center().y()), 0.8, P::Slate);
        kit->Disc(QPointF(body.right() - 1.5, body.center().y()), 0.8, P::Slate);
        // Each unit repeats the look's full set of lamps and ports. The side inset keeps them
        // clear of the discs, and at a height of 9 Front uses a single row for both. The first
        // unit has the look's accent, the second green and the third violet.
        Front(kit, body.adjusted(3.0, 0.5, -3.0, -0.5), look, look.ports, look.lamps,
              i == 0 ? look.accent : accents[i]);
    }
}

} // namespace

// Form names are matched exactly, including case; a name not listed here, or an empty one, is
// drawn as a stack.
void DevicePainter::Draw(PaintKit* kit, const DeviceLook& look)
{
    if (look.form == QLatin1String("rack"))
        Rack(kit, look);
    else if (look.form == QLatin1String("supply"))
        Supply(kit, look);
    else if (look.form == QLatin1String("desk"))
        Desk(kit, look);
    else if (look.form == QLatin1String("slim"))
        Slim(kit, look);
    else if (look.form == QLatin1String("chassis"))
        Chassis(kit, look);
    else if (look.form == QLatin1String("tower"))
        Tower(kit, look);
    else if (look.form == QLatin1String("radio"))
        Radio(kit, look);
    else
        Stack(kit, look);
}
