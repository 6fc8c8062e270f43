/*
 * Paints the plan in layers, each covering what lies below: ground, park, houses, river, streets,
 * main roads and railway. The layout uses fixed coordinates; the size only sets the ground and the
 * length of streets and rails. Random numbers place trees and houses, so adding, removing or
 * reordering a draw changes everything placed after it. The painter's pen and brush are left
 * changed.
 */
#include "StreetMapPainter.h"

#include "PaintKit.h"

#include <QLineF>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>

#include <random>

namespace {

using P = PicturePalette;

QColor C(P::Colour colour)
{
    return PicturePalette::Get(colour);
}

// The wide stroke in the edge colour leaves 1.5 pixels showing on each side of the narrower one,
// so a street of width 8 takes up 11. The empty brush matters for curves, which would otherwise be
// filled.
void Road(QPainter* p, const QPainterPath& path, qreal width, P::Colour edge, P::Colour face)
{
    p->setBrush(Qt::NoBrush);
    p->setPen(QPen(C(edge), width + 3.0, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    p->drawPath(path);
    p->setPen(QPen(C(face), width, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    p->drawPath(path);
}

QPainterPath Straight(const QPointF& from, const QPointF& to)
{
    QPainterPath path(from);
    path.lineTo(to);
    return path;
}

} // namespace

void StreetMapPainter::Draw(PaintKit* kit, const QSize& size)
{
    QPainter* p = kit->Painter();
    p->fillRect(QRectF(QPointF(0, 0), size), C(P::Sand));

    // Street grid: columns and rows at uneven distances, so blocks differ in size.
    const QList<qreal> columns = {38, 118, 196, 262, 340, 428, 506, 590, 668};
    const QList<qreal> rows = {30, 96, 170, 236, 312, 384, 452};
    const qreal railwayY = 62;

    QPainterPath river(QPointF(-10, 140));
    river.cubicTo(QPointF(200, 120), QPointF(260, 300), QPointF(460, 290));
    river.cubicTo(QPointF(600, 282), QPointF(660, 380), QPointF(760, 400));
    QPainterPath avenue(QPointF(0, 420));
    avenue.cubicTo(QPointF(220, 330), QPointF(420, 140), QPointF(741, 60));
    // The strokes give areas where no house may stand. They are wider than what is painted later:
    // 40 against 30 for the river and 24 against 16 for the avenue, which leaves 5 and 4 pixels
    // free on each side.
    QPainterPathStroker banks;
    banks.setWidth(40.0);
    QPainterPath unbuilt = banks.createStroke(river);
    banks.setWidth(24.0);
    unbuilt.addPath(banks.createStroke(avenue));

    // The park covers two blocks: grass, trees and a pond.
    const QRectF park(columns[4] + 6, rows[1] + 6, columns[6] - columns[4] - 12, rows[2] - rows[1] - 12);
    const QPointF pond(park.left() + 40, park.center().y() + 4);
    p->setPen(Qt::NoPen);
    p->setBrush(C(P::Meadow));
    p->drawRect(park);
    p->setBrush(C(P::Water));
    p->drawEllipse(pond, 22.0, 12.0);
    // The fixed seed starts the same number sequence on each run.
    std::mt19937 random(741478u);
    std::uniform_real_distribution<qreal> spot(0.0, 1.0);
    p->setBrush(C(P::Leaf));
    p->setPen(QPen(C(P::Green), 1.0));
    for (int i = 0; i < 40; ++i) {
        const QPointF tree(park.left() + 6 + spot(random) * (park.width() - 12),
                           park.top() + 6 + spot(random) * (park.height() - 12));
        // The pond reaches 22 pixels sideways and a tree 4, so a distance above 28 keeps the trees
        // out of the water. Trees too close are dropped, so fewer than 40 may appear.
        if (QLineF(tree, pond).length() > 28.0)
            p->drawEllipse(tree, 4.0, 4.0);
    }

    // Houses fill the other blocks, clear of the river banks and the railway.
    std::uniform_int_distribution<int> house(10, 22);
    p->setPen(QPen(C(P::Steel), 1.0));
    for (qsizetype c = 0; c + 1 < columns.size(); ++c) {
        for (qsizetype r = 0; r + 1 < rows.size(); ++r) {
            const QRectF block(columns[c] + 8, rows[r] + 8, columns[c + 1] - columns[c] - 16,
                               rows[r + 1] - rows[r] - 16);
            // The park spans columns 4 to 6 between rows 1 and 2, so this leaves out exactly those
            // two blocks.
            if (block.intersects(park))
                continue;
            // Houses are at most 22 * 3 / 4 = 16 high, so rows 22 apart keep at least 6 pixels
            // between them. The loop conditions leave 10 pixels or more for a house cut off at the
            // block's edge.
            for (qreal y = block.top() + 3; y + 12 < block.bottom(); y += 22) {
                for (qreal x = block.left() + 3; x + 12 < block.right();) {
                    const int w = house(random);
                    const int h = house(random) * 3 / 4;
                    const QRectF footprint(x, y, qMin<qreal>(w, block.right() - x - 2),
                                           qMin<qreal>(h, block.bottom() - y - 2));
                    // The step must come before the check below, or a refused house would be tried
                    // at the same place forever.
                    x += w + 4;
                    // Half of the tallest house is 8, so a centre 14 away leaves 6 pixels to the
                    // rail line, and the sleepers take 4 of them.
                    if (unbuilt.intersects(footprint) || qAbs(footprint.center().y() - railwayY) < 14.0)
                        continue;
                    p->setBrush(C(spot(random) < 0.7 ? P::Mist : P::Silver));
                    p->drawRect(footprint);
                }
            }
        }
    }

    p->setBrush(Qt::NoBrush);
    // The second stroke is 4 narrower, which leaves a light bank of 2 pixels on each side.
    p->setPen(QPen(C(P::Sky), 30.0, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    p->drawPath(river);
    p->setPen(QPen(C(P::Water), 26.0, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    p->drawPath(river);

    // Streets cross the river on bridges; the main roads run over them.
    for (qreal x : columns)
        Road(p, Straight(QPointF(x, 0), QPointF(x, size.height())), 8.0, P::Silver, P::White);
    for (qreal y : rows)
        Road(p, Straight(QPointF(0, y), QPointF(size.width(), y)), 8.0, P::Silver, P::White);
    Road(p, avenue, 13.0, P::Orange, P::Yellow);
    // Drawn after the avenue, this road runs over it where they cross.
    Road(p, Straight(QPointF(columns[3], 0), QPointF(columns[3], size.height())), 12.0, P::Orange, P::Yellow);

    p->setPen(QPen(C(P::Slate), 3.0));
    p->drawLine(QPointF(0, railwayY), QPointF(size.width(), railwayY));
    p->setPen(QPen(C(P::Slate), 1.0));
    for (qreal x = 4; x < size.width(); x += 9)
        p->drawLine(QPointF(x, railwayY - 4), QPointF(x, railwayY + 4));
}
