/*
 * Paints pictures of network gear and computers from a table that maps a drawing name to a small
 * painting function. Draw looks the name up and runs the function found, which places shapes on
 * the given PaintKit directly or through shared helpers such as SmallBox, Terminal and Drum. Later
 * shapes cover earlier ones, so the order of calls within a recipe decides what lies in front. The
 * recipes take no size and work in fixed coordinates: the network symbols are laid out within
 * about 32 units, while the computers, the monitor and the globe reach beyond 40.
 */
#include "EquipmentPainter.h"

#include "PaintKit.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <functional>
#include <map>

namespace {

using P = PicturePalette;

// Gives the QColor that direct QPainter calls need; the PaintKit calls take the palette value
// itself.
QColor C(P::Colour colour)
{
    return PicturePalette::Get(colour);
}

// A unit seen from the front: lamps at the left, a row of sockets at the right.
void Unit(PaintKit* kit, const QRectF& rect, P::Colour face, P::Colour accent, int ports)
{
    kit->Panel(rect, face, 0.0, P::Ink);
    kit->Panel(QRectF(rect.left() + 1.0, rect.top() + 1.0, 2.0, rect.height() - 2.0), accent, 0.0, P::Clear);
    kit->Panel(QRectF(rect.left() + 5.0, rect.center().y() - 1.0, 2.0, 2.0), P::Green, 0.0, P::Clear);
    kit->Panel(QRectF(rect.left() + 8.0, rect.center().y() - 1.0, 2.0, 2.0), P::Amber, 0.0, P::Clear);
    // Sockets are placed from the right edge inwards, 2 wide with a gap of 1. On the stacked hub's
    // unit (2 to 30) five sockets start at 27, 24, 21, 18 and 15, clear of the lamps that end at
    // 12. Nothing checks the room, so a unit should be at least 10 + 3 × ports wide. Zero ports
    // draws none.
    for (int i = 0; i < ports; ++i)
        kit->Panel(QRectF(rect.right() - 3.0 - i * 3.0, rect.center().y() - 1.0, 2.0, 2.0), P::Ink, 0.0, P::Clear);
}

// A box with one lamp and a row of sockets on its front face. The depth goes to Block only; lamp
// and sockets are placed from the front rectangle. The lamp ends 4 units from the left edge and
// the sockets take 3 each from the right, so the front needs a width of at least 4 + 3 × ports.
void SmallBox(PaintKit* kit, const QRectF& front, qreal depth, P::Colour face, int ports)
{
    kit->Block(front, depth, P::Mist, face, P::Steel);
    kit->Panel(QRectF(front.left() + 2.0, front.center().y() - 1.0, 2.0, 2.0), P::Green, 0.0, P::Clear);
    for (int i = 0; i < ports; ++i)
        kit->Panel(QRectF(front.right() - 3.0 - i * 3.0, front.center().y() - 1.0, 2.0, 2.0), P::Ink, 0.0, P::Clear);
}

void Terminal(PaintKit* kit, const QRectF& rect)
{
    kit->Panel(rect, P::Silver, 0.0, P::Ink);
    // The screen loses 1 unit at the left, top and right and 2 at the bottom, so a 5 × 4 terminal
    // keeps a 3 × 1 screen. At a height of 3 or less no screen would be left.
    kit->Panel(rect.adjusted(1.0, 1.0, -1.0, -2.0), P::Sky, 0.0, P::Clear);
}

// Terminals at the left whose lines run into a box.
void FanIn(PaintKit* kit, int terminals, qreal pitch, const QSizeF& terminal, const QRectF& box)
{
    // Rows start at 2 and follow the pitch: four terminals 4 high at pitch 7 start at 2, 9, 16 and
    // 23 and end at 27. The caller picks the pitch larger than the terminal's height, or the rows
    // overlap.
    for (int i = 0; i < terminals; ++i) {
        const QRectF rect(QPointF(1.0, 2.0 + i * pitch), terminal);
        // The line starts inside the terminal and ends 2 units inside the box. It has to be drawn
        // before both, so that they cover its ends and it seems to touch their edges.
        kit->Line(QPointF(4.0, rect.center().y()), QPointF(box.left() + 2.0, box.center().y()), P::Slate);
        Terminal(kit, rect);
    }
    SmallBox(kit, box, 3.0, P::Silver, 2);
}

// The usual router symbol: a drum with four arrows on its top.
void Drum(PaintKit* kit, const QRectF& top, qreal height, P::Colour face, P::Colour lid)
{
    QPainter* p = kit->Painter();
    p->save();
    p->setPen(QPen(C(P::Navy), 1.0));
    p->setBrush(C(face));
    QPainterPath body;
    body.moveTo(top.left(), top.center().y());
    body.lineTo(top.left(), top.center().y() + height);
    // The arc starts at the left (180 degrees) and sweeps another 180 through the bottom to the
    // right, which gives the drum its rounded foot. For the "router" drawing the sides run from 14
    // down to 24 and the foot reaches 29.
    body.arcTo(QRectF(top.left(), top.top() + height, top.width(), top.height()), 180.0, 180.0);
    body.lineTo(top.right(), top.center().y());
    body.closeSubpath();
    p->drawPath(body);
    p->setBrush(C(lid));
    // The lid comes after the body because the body is closed by a straight edge through the
    // middle of the lid, which the ellipse has to hide.
    p->drawEllipse(top);
    p->restore();
    const QPointF c = top.center();
    // The strokes' half lengths are shares of the lid's size, so they stay within the ellipse
    // whatever its proportions. A lid of 26 × 10 gives 7.28 and 2.2.
    const qreal dx = top.width() * 0.28;
    const qreal dy = top.height() * 0.22;
    kit->Line(QPointF(c.x() - dx, c.y() - dy), QPointF(c.x() + dx, c.y() + dy), P::White, 2.0);
    kit->Line(QPointF(c.x() - dx, c.y() + dy), QPointF(c.x() + dx, c.y() - dy), P::White, 2.0);
}

// The outline is three overlapping ellipses and a rectangle that closes the gap between the lower
// two. The rectangle and both lower ellipses end at 24, which makes the base flat.
void Cloud(PaintKit* kit, P::Colour face, P::Colour edge)
{
    QPainterPath cloud;
    cloud.addEllipse(QPointF(10.0, 18.0), 7.0, 6.0);
    cloud.addEllipse(QPointF(17.0, 12.0), 8.0, 7.0);
    cloud.addEllipse(QPointF(24.0, 18.0), 6.5, 6.0);
    cloud.addRect(QRectF(10.0, 17.0, 14.0, 7.0));
    // With the default odd-even rule the places where two shapes overlap would become holes. The
    // winding fill keeps them solid, and simplified() below then merges the parts so that the pen
    // follows just the outer edge and no inner curves.
    cloud.setFillRule(Qt::WindingFill);
    QPainter* p = kit->Painter();
    p->save();
    p->setPen(QPen(C(edge), 1.0));
    p->setBrush(C(face));
    p->drawPath(cloud.simplified());
    p->restore();
}

// The corner points are given around the origin, 5 wide and 10 high, then scaled and moved to c in
// place. With scale 1.2 at (15, 20) the bolt spans 12 to 18 across and 14 to 26 down.
void Bolt(PaintKit* kit, const QPointF& c, qreal scale, P::Colour colour)
{
    QPolygonF bolt({{1.0, -5.0}, {-2.5, 0.8}, {0.0, 0.8}, {-1.0, 5.0}, {2.5, -0.8}, {0.0, -0.8}});
    for (QPointF& point : bolt)
        point = c + point * scale;
    kit->Face(bolt, colour, P::Ink);
}

// The glass leaves a rim of 2 units, but 3 at the bottom, where the lamp sits. The highlight is 35
// % of the full width, so it grows with the monitor.
void Monitor(PaintKit* kit, const QRectF& rect)
{
    kit->Panel(rect, P::Silver, 0.0, P::Ink);
    kit->Panel(rect.adjusted(2.0, 2.0, -2.0, -3.0), P::Blue, 0.0, P::Navy);
    kit->Panel(QRectF(rect.left() + 3.0, rect.top() + 3.0, rect.width() * 0.35, 2.0), P::Sky, 0.0, P::Clear);
    kit->Panel(QRectF(rect.right() - 5.0, rect.bottom() - 2.0, 2.0, 1.0), P::Green, 0.0, P::Clear);
}

void Keyboard(PaintKit* kit, const QRectF& rect)
{
    kit->Panel(rect, P::Mist, 0.0, P::Ink);
    // Keys are 2 wide at a pitch of 3. A key has to start more than 2 units before the right edge,
    // so none passes it: a keyboard from 6 to 42 gets eleven keys, the last from 38 to 40.
    for (qreal x = rect.left() + 2.0; x < rect.right() - 2.0; x += 3.0)
        kit->Panel(QRectF(x, rect.top() + 1.5, 2.0, 1.0), P::Steel, 0.0, P::Clear);
}

// A monitor on its stand, with the keyboard in front.
void MonitorOnStand(PaintKit* kit, const QRectF& monitor, const QRectF& keyboard)
{
    Monitor(kit, monitor);
    // Neck and base are shares of the monitor's width, rounded to keep their edges on whole units.
    // A width of 38 gives a neck of 8 and a base of 23; centred on 24 they start at 20 and 13.
    // Together they reach 6 units below the monitor, so the keyboard should start lower than that,
    // as it is drawn last and would cover the base.
    const qreal neck = std::round(monitor.width() * 0.22);
    const qreal base = std::round(monitor.width() * 0.6);
    kit->Panel(QRectF(std::round(monitor.center().x() - neck / 2.0), monitor.bottom(), neck, 4.0), P::Steel, 0.0,
               P::Ink);
    kit->Panel(QRectF(std::round(monitor.center().x() - base / 2.0), monitor.bottom() + 4.0, base, 2.0), P::Steel, 0.0,
               P::Ink);
    Keyboard(kit, keyboard);
}

void Globe(PaintKit* kit)
{
    QPainter* p = kit->Painter();
    const QPointF c(24.0, 24.0);
    QPainterPath sphere;
    sphere.addEllipse(c, 20.0, 20.0);
    p->save();
    p->setPen(Qt::NoPen);
    p->setBrush(C(P::Water));
    p->drawPath(sphere);
    // From here to the restore the painting is cut to the sphere, so land may run over the edge:
    // the point (19, 45) lies outside the radius of 20 around (24, 24). The sphere itself is
    // filled without a pen, since its rim follows later.
    p->setClipPath(sphere);
    p->setBrush(C(P::Green));
    p->drawPolygon(QPolygonF({{8, 12}, {16, 7}, {24, 9}, {22, 16}, {17, 20}, {19, 28}, {14, 31}, {9, 24}, {6, 18}}));
    p->drawPolygon(QPolygonF({{27, 17}, {35, 13}, {42, 18}, {41, 27}, {35, 30}, {33, 38}, {28, 36}, {29, 27}}));
    p->drawPolygon(QPolygonF({{16, 36}, {23, 35}, {25, 41}, {19, 45}, {14, 41}}));
    p->setPen(QPen(C(P::Ice), 1.0));
    p->setBrush(Qt::NoBrush);
    p->drawEllipse(c, 9.0, 20.0);
    p->drawLine(QPointF(c.x(), 4.0), QPointF(c.x(), 44.0));
    p->drawLine(QPointF(4.0, c.y()), QPointF(44.0, c.y()));
    // At 10 units above and below the centre the circle is about 34.6 wide, so lines from 7 to 41
    // end just inside the rim.
    p->drawLine(QPointF(7.0, 14.0), QPointF(41.0, 14.0));
    p->drawLine(QPointF(7.0, 34.0), QPointF(41.0, 34.0));
    p->restore();
    // The rim is drawn after the clip is gone, since the clip would cut off the outer half of its
    // line. It also covers the ends of the land and the grid.
    p->save();
    p->setPen(QPen(C(P::Navy), 1.0));
    p->setBrush(Qt::NoBrush);
    p->drawEllipse(c, 20.0, 20.0);
    p->restore();
}

using Drawing = std::function<void(PaintKit*)>;

// The table is built on the first call and kept for the whole run. Handing out a reference
// matters, because Draw compares an iterator from one call with end() from another, which is valid
// only within the same map. The keys are the names callers pass; a repeated key would keep just
// one of its entries.
const std::map<QString, Drawing>& Drawings()
{
    static const std::map<QString, Drawing> drawings = {
        {"access-concentrator",
         [](PaintKit* k) { FanIn(k, 4, 7.0, QSizeF(5.0, 4.0), QRectF(12.0, 16.0, 16.0, 10.0)); }},
        {"stacked-hub",
         [](PaintKit* k) {
             Unit(k, QRectF(2.0, 8.0, 28.0, 7.0), P::Silver, P::Blue, 5);
             Unit(k, QRectF(2.0, 16.0, 28.0, 7.0), P::Silver, P::Blue, 5);
             Unit(k, QRectF(2.0, 24.0, 28.0, 6.0), P::Mist, P::Blue, 5);
         }},
        {"box-router",
         [](PaintKit* k) {
             SmallBox(k, QRectF(3.0, 17.0, 21.0, 9.0), 5.0, P::Silver, 3);
             k->Arrow(QPointF(4.0, 5.0), QPointF(17.0, 5.0), 2.0, P::Blue, P::Clear);
             k->Arrow(QPointF(27.0, 10.0), QPointF(14.0, 10.0), 2.0, P::Blue, P::Clear);
         }},
        {"desktop-hub", [](PaintKit* k) { SmallBox(k, QRectF(3.0, 16.0, 22.0, 8.0), 5.0, P::Mist, 5); }},
        {"bridge",
         [](PaintKit* k) {
             SmallBox(k, QRectF(1.0, 18.0, 10.0, 8.0), 2.0, P::Silver, 1);
             SmallBox(k, QRectF(19.0, 18.0, 10.0, 8.0), 2.0, P::Silver, 1);
             QPainter* p = k->Painter();
             p->save();
             p->setPen(QPen(C(P::Blue), 2.0));
             // Qt counts arc angles in sixteenths of a degree, so 180 * 16 is the upper half
             // circle. Its box has its middle at 18, so both ends meet the line below and the top
             // of the two boxes.
             p->drawArc(QRectF(6.0, 8.0, 20.0, 20.0), 0, 180 * 16);
             p->restore();
             k->Line(QPointF(6.0, 18.0), QPointF(26.0, 18.0), P::Navy, 1.0);
         }},
        {"star-hub",
         [](PaintKit* k) {
             const QPointF points[] = {{4, 4}, {28, 4}, {4, 28}, {28, 28}, {3, 16}, {29, 16}};
             // Each spoke is drawn before its terminal, which hides the outer end. The hub comes
             // after the loop and covers the point (16, 16) where the spokes meet.
             for (const QPointF& point : points) {
                 k->Line(QPointF(16.0, 16.0), point, P::Slate);
                 Terminal(k, QRectF(point.x() - 3.0, point.y() - 2.0, 6.0, 5.0));
             }
             k->Panel(QRectF(11.0, 12.0, 10.0, 8.0), P::Blue, 0.0, P::Navy);
             k->Panel(QRectF(13.0, 15.0, 2.0, 2.0), P::Leaf, 0.0, P::Clear);
         }},
        {"exchange",
         [](PaintKit* k) {
             k->Block(QRectF(6.0, 7.0, 18.0, 22.0), 3.0, P::Mist, P::Silver, P::Steel);
             // Five rows of four fields fit the front face: the columns start at 9, 12.5, 16 and
             // 19.5 and the last row ends at 26, above the lower edge at 29.
             for (int row = 0; row < 5; ++row)
                 for (int column = 0; column < 4; ++column)
                     k->Panel(QRectF(9.0 + column * 3.5, 12.0 + row * 3.0, 2.0, 2.0), P::Ink, 0.0, P::Clear);
             k->Panel(QRectF(9.0, 9.0, 2.0, 2.0), P::Red, 0.0, P::Clear);
         }},
        {"bridge-server",
         [](PaintKit* k) {
             k->Block(QRectF(8.0, 6.0, 13.0, 23.0), 3.0, P::Mist, P::Silver, P::Steel);
             k->Panel(QRectF(10.0, 9.0, 2.0, 2.0), P::Green, 0.0, P::Clear);
             QPainter* p = k->Painter();
             p->save();
             p->setPen(QPen(C(P::Blue), 2.0));
             p->drawArc(QRectF(10.0, 15.0, 9.0, 9.0), 0, 180 * 16);
             p->restore();
             k->Line(QPointF(10.0, 20.0), QPointF(19.0, 20.0), P::Navy);
         }},
        {"concentrator", [](PaintKit* k) { FanIn(k, 3, 10.0, QSizeF(6.0, 5.0), QRectF(13.0, 13.0, 15.0, 10.0)); }},
        {"card-chassis",
         [](PaintKit* k) {
             k->Panel(QRectF(5.0, 3.0, 22.0, 26.0), P::Charcoal, 0.0, P::Ink);
             // Five cards, 3 wide at a pitch of 4, run from 7 to 26 inside the chassis (5 to 27).
             // The middle one has an amber lamp instead of a green one.
             for (int i = 0; i < 5; ++i) {
                 const QRectF card(7.0 + i * 4.0, 5.0, 3.0, 22.0);
                 k->Panel(card, P::Silver, 0.0, P::Clear);
                 k->Panel(QRectF(card.left() + 1.0, card.top() + 2.0, 1.0, 2.0), i == 2 ? P::Amber : P::Green, 0.0,
                          P::Clear);
                 k->Panel(QRectF(card.left(), card.bottom() - 3.0, 3.0, 2.0), P::Teal, 0.0, P::Clear);
             }
         }},
        {"cloud", [](PaintKit* k) { Cloud(k, P::Ice, P::Blue); }},
        {"hierarchy",
         [](PaintKit* k) {
             // The trunk starts inside the top box, which is drawn last and hides that end. The
             // branches stop at 22, where the lower boxes begin.
             k->Line(QPointF(16.0, 8.0), QPointF(16.0, 15.0), P::Slate);
             k->Line(QPointF(6.0, 15.0), QPointF(26.0, 15.0), P::Slate);
             for (qreal x : {6.0, 16.0, 26.0}) {
                 k->Line(QPointF(x, 15.0), QPointF(x, 22.0), P::Slate);
                 k->Panel(QRectF(x - 4.0, 22.0, 8.0, 6.0), P::Teal, 0.0, P::Ink);
             }
             k->Panel(QRectF(11.0, 2.0, 10.0, 7.0), P::Blue, 0.0, P::Ink);
         }},
        {"line-modem",
         [](PaintKit* k) {
             SmallBox(k, QRectF(3.0, 17.0, 22.0, 8.0), 4.0, P::Mist, 1);
             QPainterPath wave(QPointF(2.0, 7.0));
             // Each curve starts where the one before ended, at 2, 9, 16 and 23, and the last ends
             // at 30. The control points lie first above and then below the middle line at 7,
             // which makes one full swing per step. To change the pitch, change the 7 in all three
             // points.
             for (int i = 0; i < 4; ++i)
                 wave.cubicTo(QPointF(5.0 + i * 7.0, 2.0), QPointF(6.5 + i * 7.0, 12.0), QPointF(9.0 + i * 7.0, 7.0));
             QPainter* p = k->Painter();
             p->save();
             p->setPen(QPen(C(P::Blue), 1.0));
             p->setBrush(Qt::NoBrush);
             p->drawPath(wave);
             p->restore();
         }},
        {"multi-router",
         [](PaintKit* k) {
             // The lower drum goes first: the foot of the upper one reaches 18 and has to cover
             // the lower lid, which starts at 15.
             Drum(k, QRectF(4.0, 15.0, 24.0, 8.0), 8.0, P::Blue, P::Sky);
             Drum(k, QRectF(4.0, 4.0, 24.0, 8.0), 6.0, P::Teal, P::Leaf);
         }},
        {"optical-frame",
         [](PaintKit* k) {
             k->Panel(QRectF(4.0, 2.0, 24.0, 28.0), P::Charcoal, 0.0, P::Ink);
             for (int i = 0; i < 3; ++i) {
                 k->Disc(QPointF(12.0, 8.0 + i * 8.0), 3.0, P::Amber, P::Yellow);
                 k->Line(QPointF(15.0, 8.0 + i * 8.0), QPointF(25.0, 10.0 + i * 8.0), P::Yellow);
             }
         }},
        {"unit-stack",
         [](PaintKit* k) {
             Unit(k, QRectF(3.0, 5.0, 26.0, 7.0), P::Silver, P::Violet, 4);
             Unit(k, QRectF(3.0, 13.0, 26.0, 7.0), P::Mist, P::Violet, 4);
             Unit(k, QRectF(3.0, 21.0, 26.0, 7.0), P::Silver, P::Violet, 4);
         }},
        {"router", [](PaintKit* k) { Drum(k, QRectF(3.0, 9.0, 26.0, 10.0), 10.0, P::Blue, P::Sky); }},
        {"switch",
         [](PaintKit* k) {
             k->Block(QRectF(3.0, 12.0, 24.0, 14.0), 4.0, P::Leaf, P::Teal, P::Forest);
             k->Arrow(QPointF(5.0, 16.0), QPointF(24.0, 16.0), 2.0, P::White, P::Clear);
             k->Arrow(QPointF(25.0, 22.0), QPointF(6.0, 22.0), 2.0, P::White, P::Clear);
         }},
        {"mainframe",
         [](PaintKit* k) {
             for (qreal x : {3.0, 17.0}) {
                 k->Panel(QRectF(x, 4.0, 12.0, 25.0), P::Steel, 0.0, P::Ink);
                 k->Panel(QRectF(x + 2.0, 7.0, 8.0, 6.0), P::Silver, 0.0, P::Clear);
                 k->Disc(QPointF(x + 6.0, 19.0), 3.0, P::Charcoal, P::Ink);
                 k->Panel(QRectF(x + 2.0, 25.0, 2.0, 2.0), P::Green, 0.0, P::Clear);
             }
         }},
        {"bus",
         [](PaintKit* k) {
             for (qreal x : {6.0, 16.0, 26.0}) {
                 // The outer terminals stand above the cable and the middle one hangs below it.
                 // The cable is drawn after the loop, so it covers the ends of the lines at 16.
                 const bool up = x != 16.0;
                 k->Line(QPointF(x, 16.0), QPointF(x, up ? 9.0 : 23.0), P::Slate);
                 Terminal(k, QRectF(x - 4.0, up ? 3.0 : 22.0, 8.0, 6.0));
             }
             k->Panel(QRectF(1.0, 15.0, 30.0, 3.0), P::Slate, 0.0, P::Ink);
             k->Panel(QRectF(0.0, 14.0, 2.0, 5.0), P::Ink, 0.0, P::Clear);
             k->Panel(QRectF(30.0, 14.0, 2.0, 5.0), P::Ink, 0.0, P::Clear);
         }},
        {"power-supply",
         [](PaintKit* k) {
             k->Block(QRectF(6.0, 9.0, 18.0, 20.0), 4.0, P::Steel, P::Slate, P::Charcoal);
             k->Panel(QRectF(9.0, 12.0, 2.0, 2.0), P::Green, 0.0, P::Clear);
             Bolt(k, QPointF(15.0, 20.0), 1.2, P::Yellow);
         }},
        {"wide-router",
         [](PaintKit* k) {
             k->Panel(QRectF(1.0, 11.0, 30.0, 10.0), P::Silver, 0.0, P::Ink);
             k->Disc(QPointF(7.0, 16.0), 3.5, P::Blue, P::Navy);
             k->Line(QPointF(5.0, 14.0), QPointF(9.0, 18.0), P::White);
             k->Line(QPointF(5.0, 18.0), QPointF(9.0, 14.0), P::White);
             for (int i = 0; i < 5; ++i)
                 k->Panel(QRectF(14.0 + i * 3.0, 15.0, 2.0, 2.0), P::Ink, 0.0, P::Clear);
         }},
        {"packet-cloud",
         [](PaintKit* k) {
             Cloud(k, P::Mist, P::Slate);
             k->Face(QPolygonF({{8, 12}, {17, 16}, {14, 18}, {24, 24}, {12, 19}, {15, 17}}), P::Red, P::Ink);
         }},
        {"terminal-server",
         [](PaintKit* k) {
             for (qreal x : {6.0, 16.0, 26.0}) {
                 // The lines fill the space between the terminals, which end at 10, and the unit,
                 // which starts at 20.
                 k->Line(QPointF(x, 10.0), QPointF(x, 20.0), P::Slate);
                 Terminal(k, QRectF(x - 4.0, 3.0, 8.0, 7.0));
             }
             Unit(k, QRectF(2.0, 20.0, 28.0, 8.0), P::Silver, P::Orange, 4);
         }},
        {"desktop-computer",
         [](PaintKit* k) {
             k->Block(QRectF(4.0, 33.0, 36.0, 10.0), 4.0, P::Mist, P::Silver, P::Steel);
             k->Panel(QRectF(8.0, 37.0, 10.0, 2.0), P::Charcoal, 0.0, P::Clear);
             k->Panel(QRectF(34.0, 37.0, 2.0, 2.0), P::Green, 0.0, P::Clear);
             // The foot starts at 27, exactly where the monitor ends, so both have to move
             // together.
             k->Panel(QRectF(18.0, 27.0, 10.0, 3.0), P::Steel, 0.0, P::Ink);
             Monitor(k, QRectF(8.0, 3.0, 30.0, 24.0));
         }},
        {"tower-computer",
         [](PaintKit* k) {
             MonitorOnStand(k, QRectF(2.0, 8.0, 26.0, 21.0), QRectF(3.0, 39.0, 24.0, 5.0));
             k->Block(QRectF(31.0, 12.0, 12.0, 32.0), 3.0, P::Mist, P::Silver, P::Steel);
             k->Panel(QRectF(33.0, 15.0, 8.0, 2.0), P::Charcoal, 0.0, P::Clear);
             k->Panel(QRectF(33.0, 19.0, 8.0, 2.0), P::Charcoal, 0.0, P::Clear);
             k->Panel(QRectF(36.0, 38.0, 2.0, 2.0), P::Green, 0.0, P::Clear);
         }},
        {"monitor", [](PaintKit* k) { MonitorOnStand(k, QRectF(5.0, 3.0, 38.0, 29.0), QRectF(6.0, 41.0, 36.0, 5.0)); }},
        {"globe", [](PaintKit* k) { Globe(k); }},
    };
    return drawings;
}

} // namespace

bool EquipmentPainter::Draw(PaintKit* kit, const QString& drawing)
{
    // The name has to match a key exactly, including case. An unknown name returns false before
    // anything is painted, so the caller can still try something else on the same kit. The kit is
    // passed on unchecked and must be valid.
    const auto found = Drawings().find(drawing);
    if (found == Drawings().end())
        return false;
    found->second(kit);
    return true;
}
