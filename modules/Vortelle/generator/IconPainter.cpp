/*
 * Paints icons for device actions, navigation, terminals, run states and documents, again chosen
 * by name from a table. Draw finds the function and hands it the kit and the icon's size. The
 * functions use PaintKit for plain shapes and its QPainter for gradients, arcs and paths; as that
 * painter is shared, changes to its state are put between save and restore. Only Ball and Photo
 * calculate with the size, while the other icons have fixed coordinates and must be asked for at
 * the size they were laid out for. Shapes are painted from back to front.
 */
#include "IconPainter.h"

#include "PaintKit.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <functional>
#include <map>
#include <numbers>

namespace {

using P = PicturePalette;

QColor C(P::Colour colour)
{
    return PicturePalette::Get(colour);
}

// A page with its top right corner folded over. The fold is 30 % of the width, and the text lines
// share the height left below it.
void Sheet(PaintKit* kit, const QRectF& rect, int lines)
{
    const qreal fold = rect.width() * 0.3;
    kit->Face(QPolygonF({rect.topLeft(), QPointF(rect.right() - fold, rect.top()),
                         QPointF(rect.right(), rect.top() + fold), rect.bottomRight(), rect.bottomLeft()}),
              P::White, P::Steel);
    kit->Face(QPolygonF({QPointF(rect.right() - fold, rect.top()), QPointF(rect.right() - fold, rect.top() + fold),
                         QPointF(rect.right(), rect.top() + fold)}),
              P::Mist, P::Steel);
    // qMax keeps the division valid when no lines are wanted; the loop then draws none. For a 12 ×
    // 14 sheet with three lines the fold is 3.6 and the pitch 2.8, so with the top at 1 the lines
    // lie at 6.1, 8.9 and 11.7.
    const qreal pitch = (rect.height() - fold - 2.0) / qMax(1, lines);
    for (int i = 0; i < lines; ++i) {
        const qreal y = rect.top() + fold + 1.0 + i * pitch + 0.5;
        // Every second line ends 2 units earlier, which makes the block look like text.
        kit->Line(QPointF(rect.left() + 2.5, y), QPointF(rect.right() - 2.5 - (i % 2) * 2.0, y), P::Sky, 1.0);
    }
}

// Lamps are placed from the left edge and ports from the right, both on the middle line of the
// front. The width is not checked, so a narrower front moves the two groups together.
void SmallDevice(PaintKit* kit, const QRectF& front, qreal depth)
{
    kit->Block(front, depth, P::Mist, P::Silver, P::Steel);
    kit->Panel(QRectF(front.left() + 1.0, front.top() + 1.0, 1.5, front.height() - 2.0), P::Blue, 0.0, P::Clear);
    for (int i = 0; i < 2; ++i)
        kit->Lamp(QPointF(front.left() + 5.0 + i * 3.2, front.center().y()), 1.1, i + 1);
    for (int i = 0; i < 2; ++i)
        kit->Port(QRectF(front.right() - 4.5 - i * 4.0, front.center().y() - 1.5, 3.0, 3.0), QStringLiteral("rj"));
}

// The device covers the foot of the sheet, which ends at 15 while the front starts at 14. The
// arrow comes last, as it runs from the device up across the sheet.
void ReadDevice(PaintKit* kit, const QSize&)
{
    Sheet(kit, QRectF(10.0, 1.0, 12.0, 14.0), 3);
    SmallDevice(kit, QRectF(1.0, 14.0, 17.0, 8.0), 3.0);
    kit->Arrow(QPointF(6.0, 12.5), QPointF(12.0, 6.5), 2.4, P::Green, P::Forest);
}

// The lines are drawn first so that the boxes cover their ends. The trunk leaves the root's lower
// edge at 7, and the branches at 11.5 and 19.5 meet the middle of the two lower boxes; moving a
// box means moving its line as well.
void WalkTree(PaintKit* kit, const QSize&)
{
    kit->Line(QPointF(5.5, 7.0), QPointF(5.5, 19.5), P::Slate, 1.2);
    kit->Line(QPointF(5.5, 11.5), QPointF(12.0, 11.5), P::Slate, 1.2);
    kit->Line(QPointF(5.5, 19.5), QPointF(12.0, 19.5), P::Slate, 1.2);
    kit->Line(QPointF(15.5, 14.0), QPointF(15.5, 17.0), P::Slate, 1.2);
    kit->Panel(QRectF(2.0, 1.0, 8.0, 6.0), P::Navy, 1.0, P::Ink);
    kit->Panel(QRectF(12.0, 9.0, 8.0, 5.0), P::Blue, 1.0, P::Navy);
    kit->Panel(QRectF(12.0, 17.0, 8.0, 5.0), P::Sky, 1.0, P::Navy);
    kit->Arrow(QPointF(22.0, 3.0), QPointF(22.0, 11.0), 1.6, P::Orange, P::Clear);
}

void AddDevice(PaintKit* kit, const QSize&)
{
    SmallDevice(kit, QRectF(1.0, 12.0, 17.0, 9.0), 4.0);
    kit->Disc(QPointF(17.5, 6.5), 5.5, P::Green, P::Forest);
    kit->Line(QPointF(14.5, 6.5), QPointF(20.5, 6.5), P::White, 2.0);
    kit->Line(QPointF(17.5, 3.5), QPointF(17.5, 9.5), P::White, 2.0);
}

void DeviceView(PaintKit* kit, const QSize&)
{
    kit->Panel(QRectF(1.0, 2.0, 22.0, 20.0), P::Mist, 1.5, P::Slate);
    kit->Panel(QRectF(1.0, 2.0, 22.0, 4.0), P::Navy, 1.0, P::Slate);
    const QRectF chassis(3.0, 8.0, 18.0, 12.0);
    kit->Panel(chassis, P::Charcoal, 0.5, P::Ink);
    // Four cards, 3.5 wide at a pitch of 4, start at 4, 8, 12 and 16 and end at 19.5, inside the
    // chassis that ends at 21.
    for (int i = 0; i < 4; ++i) {
        const QRectF card(chassis.left() + 1.0 + i * 4.0, chassis.top() + 1.0, 3.5, chassis.height() - 2.0);
        kit->Panel(card, P::Silver, 0.0, P::Clear);
        kit->Lamp(QPointF(card.center().x(), card.top() + 2.0), 0.9, i);
        kit->Port(QRectF(card.left() + 0.5, card.top() + 5.0, 2.5, 2.5), QStringLiteral("rj"));
    }
}

// Both directions share the disc, and their arrows mirror each other about its centre at 12: 18 to
// 5 against 6 to 19. The gradient starts up and left of that centre, so the light seems to come
// from there.
void Navigate(PaintKit* kit, bool back)
{
    QRadialGradient gradient(QPointF(9.0, 8.0), 13.0);
    gradient.setColorAt(0.0, C(P::Sky));
    gradient.setColorAt(1.0, C(P::Blue));
    kit->Painter()->save();
    kit->Painter()->setPen(QPen(C(P::Navy), 1.0));
    kit->Painter()->setBrush(gradient);
    kit->Painter()->drawEllipse(QPointF(12.0, 12.0), 10.5, 10.5);
    kit->Painter()->restore();
    if (back)
        kit->Arrow(QPointF(18.0, 12.0), QPointF(5.0, 12.0), 4.0, P::White, P::Clear);
    else
        kit->Arrow(QPointF(6.0, 12.0), QPointF(19.0, 12.0), 4.0, P::White, P::Clear);
}

void Terminal(PaintKit* kit, const QSize&)
{
    const QRectF window(3.0, 6.0, 42.0, 34.0);
    kit->Shadow(QRectF(4.0, 38.0, 42.0, 8.0));
    kit->Panel(window, P::Silver, 2.0, P::Slate);
    kit->Panel(QRectF(window.left(), window.top(), window.width(), 6.0), P::Steel, 1.5, P::Slate);
    for (int i = 0; i < 3; ++i)
        kit->Disc(QPointF(window.left() + 4.5 + i * 4.0, window.top() + 3.0), 1.3,
                  i == 0 ? P::Red : (i == 1 ? P::Amber : P::Green));
    // The screen is derived from the window, and the prompt and cursor from the screen, so moving
    // the window takes them along. The shadow and the three buttons of the title bar are placed
    // separately, the shadow with fixed numbers.
    const QRectF screen(window.left() + 2.0, window.top() + 7.0, window.width() - 4.0, window.height() - 9.0);
    kit->Panel(screen, P::Ink, 0.5, P::Charcoal);
    QPainterPath prompt;
    prompt.moveTo(screen.left() + 5.0, screen.top() + 6.0);
    prompt.lineTo(screen.left() + 11.0, screen.top() + 11.0);
    prompt.lineTo(screen.left() + 5.0, screen.top() + 16.0);
    kit->Painter()->save();
    kit->Painter()->setPen(QPen(C(P::Leaf), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    kit->Painter()->drawPath(prompt);
    kit->Painter()->restore();
    kit->Panel(QRectF(screen.left() + 14.0, screen.top() + 14.0, 8.0, 3.0), P::Leaf, 0.0, P::Clear);
}

// Adds a padlock to the finished terminal, in its lower right corner. Its coordinates are fixed
// and have to follow if the terminal's layout changes.
void SecureTerminal(PaintKit* kit, const QSize& size)
{
    Terminal(kit, size);
    kit->Painter()->save();
    kit->Painter()->setPen(QPen(C(P::Slate), 3.0, Qt::SolidLine, Qt::FlatCap));
    kit->Painter()->setBrush(Qt::NoBrush);
    // The upper half of the box forms the shackle, which ends at its middle, 29. The two legs
    // carry on from there to 32, and the lock's body, drawn afterwards from 31, hides their flat
    // ends.
    kit->Painter()->drawArc(QRectF(30.0, 22.0, 12.0, 14.0), 0, 180 * 16);
    kit->Painter()->drawLine(QPointF(30.0, 29.0), QPointF(30.0, 32.0));
    kit->Painter()->drawLine(QPointF(42.0, 29.0), QPointF(42.0, 32.0));
    kit->Painter()->restore();
    kit->Panel(QRectF(27.0, 31.0, 18.0, 14.0), P::Amber, 2.0, P::Brown);
    kit->Disc(QPointF(36.0, 36.5), 2.0, P::Ink);
    kit->Panel(QRectF(35.0, 37.0, 2.0, 4.5), P::Ink, 0.0, P::Clear);
}

void Ball(PaintKit* kit, const QSize& size)
{
    // The ball is centred and half as wide as the icon: a size of 32 × 32 gives the centre (16,
    // 16) and a radius of 8. The radius follows the width alone.
    const QPointF centre(size.width() / 2.0, size.height() / 2.0);
    const qreal radius = size.width() / 4.0;
    // The light spot sits up and left of the centre. The gradient ends at 1.3 radii from the spot
    // while the lower right rim is about 1.5 away, so that rim is entirely in the darkest colour.
    QRadialGradient gradient(centre - QPointF(radius * 0.35, radius * 0.4), radius * 1.3);
    gradient.setColorAt(0.0, C(P::Ice));
    gradient.setColorAt(0.35, C(P::Sky));
    gradient.setColorAt(0.8, C(P::Blue));
    gradient.setColorAt(1.0, C(P::Navy));
    kit->Painter()->save();
    kit->Painter()->setPen(QPen(C(P::Navy), 1.0));
    kit->Painter()->setBrush(gradient);
    kit->Painter()->drawEllipse(centre, radius, radius);
    kit->Painter()->restore();
}

// Builds the outline of a jigsaw piece from a rectangle, with knobs added and a socket cut out.
// Knob and socket share one radius, 18 % of the width, and both centres lie 0.6 radii to the right
// of their edge, so a knob on the right fits the socket of an equal piece beside it. Knobs reach
// 1.6 radii beyond the body, about 5.5 for a width of 19, and the caller has to leave that room.
QPainterPath Piece(const QRectF& body, bool knobTop, bool knobRight, bool socketLeft)
{
    QPainterPath path;
    path.addRect(body);
    const qreal r = body.width() * 0.18;
    QPainterPath knobs;
    if (knobTop)
        knobs.addEllipse(QPointF(body.center().x(), body.top() - r * 0.6), r, r);
    if (knobRight)
        knobs.addEllipse(QPointF(body.right() + r * 0.6, body.center().y()), r, r);
    // The knobs overlap the body, so uniting them removes the edge between the two. The socket is
    // cut afterwards from the joined shape.
    path = path.united(knobs);
    if (socketLeft) {
        QPainterPath socket;
        socket.addEllipse(QPointF(body.left() + r * 0.6, body.center().y()), r, r);
        path = path.subtracted(socket);
    }
    return path.simplified();
}

void DrawPiece(PaintKit* kit, const QPainterPath& path, P::Colour light, P::Colour face, P::Colour edge)
{
    const QRectF bounds = path.boundingRect();
    // The gradient runs over the bounds of the whole outline, knobs included, from top left to
    // bottom right.
    QLinearGradient gradient(bounds.topLeft(), bounds.bottomRight());
    gradient.setColorAt(0.0, C(light));
    gradient.setColorAt(1.0, C(face));
    kit->Painter()->save();
    kit->Painter()->setPen(QPen(C(edge), 1.0));
    kit->Painter()->setBrush(gradient);
    kit->Painter()->drawPath(path);
    kit->Painter()->restore();
}

// A disc of 0.72 radii with eight teeth and a hole in the middle. The teeth reach from the full
// radius down to half of it, so they overlap the disc and leave no gap, yet stay clear of the hole
// at 0.3 radii.
void Gear(PaintKit* kit, const QPointF& centre, qreal radius, P::Colour colour, P::Colour edge)
{
    QPainterPath gear;
    gear.addEllipse(centre, radius * 0.72, radius * 0.72);
    for (int i = 0; i < 8; ++i) {
        QPainterPath tooth;
        tooth.addRect(QRectF(-radius * 0.18, -radius, radius * 0.36, radius * 0.5));
        // Qt applies the last operation first: the tooth is turned around the origin, where it was
        // built, and then moved to the centre. In the other order the teeth would not stay around
        // the gear's centre.
        gear = gear.united(QTransform().translate(centre.x(), centre.y()).rotate(i * 45.0).map(tooth));
    }
    QPainterPath hole;
    hole.addEllipse(centre, radius * 0.3, radius * 0.3);
    kit->Painter()->save();
    kit->Painter()->setPen(QPen(C(edge), 1.0));
    kit->Painter()->setBrush(C(colour));
    kit->Painter()->drawPath(gear.subtracted(hole).simplified());
    kit->Painter()->restore();
}

void PlayDisc(PaintKit* kit, bool play)
{
    const QPointF centre(16.0, 16.5);
    QRadialGradient gradient(centre - QPointF(4.0, 5.0), 16.0);
    gradient.setColorAt(0.0, C(play ? P::Leaf : P::Yellow));
    gradient.setColorAt(1.0, C(play ? P::Green : P::Amber));
    kit->Painter()->save();
    kit->Painter()->setPen(QPen(C(play ? P::Forest : P::Brown), 1.0));
    kit->Painter()->setBrush(gradient);
    kit->Painter()->drawEllipse(centre, 13.5, 13.5);
    kit->Painter()->restore();
    // The triangle reaches further right (7.5) than left (4.0), because its weight lies at the
    // left; this way it looks centred. The two bars of the other sign are 4 wide with a gap of 4.
    if (play) {
        kit->Face(QPolygonF({centre + QPointF(-4.0, -7.0), centre + QPointF(7.5, 0.0), centre + QPointF(-4.0, 7.0)}),
                  P::White, P::Clear);
    } else {
        kit->Panel(QRectF(centre.x() - 6.0, centre.y() - 7.0, 4.0, 14.0), P::White, 0.5, P::Clear);
        kit->Panel(QRectF(centre.x() + 2.0, centre.y() - 7.0, 4.0, 14.0), P::White, 0.5, P::Clear);
    }
}

void NewDocument(PaintKit* kit, const QSize&)
{
    Sheet(kit, QRectF(3.0, 2.0, 14.0, 20.0), 4);
    QPolygonF star;
    const QPointF c(18.0, 6.0);
    // Eight points, 45 degrees apart and starting at the top, alternate between radius 5.5 and
    // 2.0. That gives a star with four tips, for example at (18, 0.5) and (23.5, 6).
    for (int i = 0; i < 8; ++i) {
        const qreal r = i % 2 ? 2.0 : 5.5;
        const qreal a = i * std::numbers::pi / 4.0;
        star << c + QPointF(r * std::sin(a), -r * std::cos(a));
    }
    kit->Face(star, P::Yellow, P::Amber);
}

// The sheet has to be drawn between the back and the front of the folder. The front starts at 14
// and hides the lower part of the sheet, which reaches down to 21.
void OpenFolder(PaintKit* kit, const QSize&)
{
    kit->Face(QPolygonF({{2, 7}, {11, 7}, {14, 10}, {27, 10}, {27, 27}, {2, 27}}), P::Amber, P::Brown);
    Sheet(kit, QRectF(7.0, 5.0, 16.0, 16.0), 3);
    kit->Face(QPolygonF({{2, 27}, {7, 14}, {31, 14}, {26, 27}}), P::Yellow, P::Brown);
}

void SaveDisk(PaintKit* kit, const QSize&)
{
    kit->Face(QPolygonF({{3, 3}, {26, 3}, {29, 6}, {29, 29}, {3, 29}}), P::Navy, P::Ink);
    kit->Panel(QRectF(9.0, 3.0, 14.0, 9.0), P::Silver, 0.0, P::Slate);
    kit->Panel(QRectF(17.0, 4.5, 3.0, 6.0), P::Navy, 0.0, P::Clear);
    kit->Panel(QRectF(7.0, 16.0, 18.0, 13.0), P::White, 1.0, P::Steel);
    for (int i = 0; i < 3; ++i)
        kit->Line(QPointF(9.5, 19.5 + i * 3.0), QPointF(22.5, 19.5 + i * 3.0), P::Sky, 1.0);
}

// The picture is layered by distance: sky, sun, the hills and then the darker ground in front.
// Both land shapes end at the inner corners, so they stay within the frame.
void Landscape(PaintKit* kit, const QSize&)
{
    kit->Panel(QRectF(2.0, 4.0, 28.0, 24.0), P::Brown, 1.0, P::Ink);
    const QRectF inner(4.0, 6.0, 24.0, 20.0);
    kit->Panel(inner, P::Ice, 0.0, P::Clear);
    kit->Disc(QPointF(21.5, 11.0), 3.0, P::Yellow);
    kit->Face(QPolygonF({inner.bottomLeft(), QPointF(10.0, 14.0), QPointF(15.0, 19.0), QPointF(19.0, 16.0),
                         inner.bottomRight()}),
              P::Green, P::Clear);
    kit->Face(QPolygonF({inner.bottomLeft() + QPointF(0, -3), QPointF(13.0, 21.0), QPointF(22.0, 24.0),
                         inner.bottomRight(), inner.bottomLeft()}),
              P::Forest, P::Clear);
}

void Photo(PaintKit* kit, const QSize& size)
{
    kit->Painter()->save();
    // Turns the picture by 8 degrees counter-clockwise around the middle of the icon: the origin
    // moves there, turns and moves back. The print is centred on (16, 16), so it turns around its
    // own middle at a size of 32 × 32. Everything up to the restore is given in upright
    // coordinates.
    kit->Painter()->translate(size.width() / 2.0, size.height() / 2.0);
    kit->Painter()->rotate(-8.0);
    kit->Painter()->translate(-size.width() / 2.0, -size.height() / 2.0);
    kit->Panel(QRectF(4.0, 3.0, 24.0, 26.0), P::White, 1.0, P::Steel);
    const QRectF inner(6.0, 5.0, 20.0, 17.0);
    kit->Panel(inner, P::Water, 0.0, P::Clear);
    kit->Panel(QRectF(inner.left(), inner.top() + 11.0, inner.width(), 6.0), P::Meadow, 0.0, P::Clear);
    kit->Panel(QRectF(15.0, 12.0, 2.0, 6.0), P::Brown, 0.0, P::Clear);
    kit->Disc(QPointF(16.0, 11.0), 4.0, P::Green);
    kit->Painter()->restore();
}

} // namespace

bool IconPainter::Draw(PaintKit* kit, const QString& drawing, const QSize& size)
{
    // Built on the first call and then kept. Since the table holds a single function type, icons
    // with fixed coordinates also take a size and leave it unnamed.
    static const std::map<QString, std::function<void(PaintKit*, const QSize&)>> drawings = {
        {"read-device", ReadDevice},
        {"walk-tree", WalkTree},
        {"add-device", AddDevice},
        {"device-view", DeviceView},
        {"arrow-back", [](PaintKit* k, const QSize&) { Navigate(k, true); }},
        {"arrow-forward", [](PaintKit* k, const QSize&) { Navigate(k, false); }},
        {"terminal", Terminal},
        {"secure-terminal", SecureTerminal},
        {"ball", Ball},
        {"piece-blue",
         [](PaintKit* k, const QSize&) {
             DrawPiece(k, Piece(QRectF(5.0, 9.0, 19.0, 19.0), true, true, true), P::Sky, P::Blue, P::Navy);
         }},
        {"piece-blue-gear",
         [](PaintKit* k, const QSize&) {
             // This piece is a little smaller than the plain blue one and moved to the upper left,
             // which makes room for the gear. The gear is drawn second and covers the lower right
             // corner.
             DrawPiece(k, Piece(QRectF(3.0, 8.0, 18.0, 18.0), true, true, false), P::Sky, P::Blue, P::Navy);
             Gear(k, QPointF(23.0, 24.5), 7.5, P::Amber, P::Brown);
         }},
        {"piece-green",
         [](PaintKit* k, const QSize&) {
             DrawPiece(k, Piece(QRectF(6.0, 9.0, 19.0, 19.0), true, false, true), P::Leaf, P::Green, P::Forest);
         }},
        {"resume", [](PaintKit* k, const QSize&) { PlayDisc(k, true); }},
        {"suspend", [](PaintKit* k, const QSize&) { PlayDisc(k, false); }},
        {"new-document", NewDocument},
        {"open-folder", OpenFolder},
        {"save-disk", SaveDisk},
        {"landscape", Landscape},
        {"photo", Photo},
    };
    // An unknown name returns false with nothing painted. The comparison is exact, so a new icon
    // needs its entry above under the very name that callers use.
    const auto found = drawings.find(drawing);
    if (found == drawings.end())
        return false;
    found->second(kit, size);
    return true;
}
