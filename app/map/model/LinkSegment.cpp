/*
 * Draws one straight piece of a link and keeps its line, pen and label position in step with its
 * two ends. The setters for colour, width, style and label position store the value and go through
 * UpdateGeometry, which sets the pen, lays the line between the anchors and then has the owning
 * link place its label. The constructor, SetEndA and SetEndB only store, so UpdateGeometry must
 * follow before the line shows the new ends.
 */
#include "LinkSegment.h"

#include "CItem.h"
#include "CKnob.h"
#include "CLink.h"
#include "CScene.h"
#include "CVirtualObject.h"
#include "GraphicsItemType.h"
#include "MyGraphicsPixmapItem.h"

#include <QGraphicsSceneContextMenuEvent>
#include <QGraphicsSceneMouseEvent>
#include <QMenu>
#include <QPainter>
#include <QStyleOptionGraphicsItem>

LinkSegment::LinkSegment(QGraphicsItem* endA, QGraphicsItem* endB, CLink* owner, const LinkParams* params, QMenu* menu)
    : m_menu(menu)
    , m_owner(owner)
    , m_colour(params->colour)
    , m_width(params->width)
    , m_style(params->style)
    , m_labelPosition(params->labelPosition)
    , m_endA(endA)
    , m_endB(endB)
{
    setFlag(ItemIsSelectable);
    setZValue(6.0);
}

void LinkSegment::SetEndA(QGraphicsItem* end)
{
    m_endA = end;
}

void LinkSegment::SetEndB(QGraphicsItem* end)
{
    m_endB = end;
}

QGraphicsItem* LinkSegment::GetEndA() const
{
    return m_endA;
}

QGraphicsItem* LinkSegment::GetEndB() const
{
    return m_endB;
}

static CKnob* AsKnob(QGraphicsItem* end)
{
    return end && end->type() == GraphicsItemKnob ? static_cast<CKnob*>(end) : nullptr;
}

static CItem* AsItem(QGraphicsItem* end)
{
    return end && end->type() == GraphicsItemPicture ? static_cast<MyGraphicsPixmapItem*>(end)->GetOwner() : nullptr;
}

CKnob* LinkSegment::GetKnobA() const
{
    return AsKnob(m_endA);
}

CKnob* LinkSegment::GetKnobB() const
{
    return AsKnob(m_endB);
}

CItem* LinkSegment::GetItemA() const
{
    return AsItem(m_endA);
}

CItem* LinkSegment::GetItemB() const
{
    return AsItem(m_endB);
}

CLink* LinkSegment::GetOwner() const
{
    return m_owner;
}

void LinkSegment::SetColor(const QColor& colour)
{
    m_colour = colour;
    UpdateGeometry();
}

void LinkSegment::SetWidth(int width)
{
    m_width = width;
    UpdateGeometry();
}

void LinkSegment::SetStyle(int style)
{
    m_style = style;
    UpdateGeometry();
}

void LinkSegment::SetLabelPosition(float position)
{
    m_labelPosition = position;
    UpdateGeometry();
}

void LinkSegment::GetParams(LinkParams* out) const
{
    out->colour = m_colour;
    out->width = m_width;
    out->style = m_style;
    out->labelPosition = m_labelPosition;
}

float LinkSegment::GetLabelPosition() const
{
    return m_labelPosition;
}

// The segment's pen; segments of one pen share it rather than each holding a copy.
static QPen SharedPen(const QColor& colour, int width, int style)
{
    // Holds just the pen used last. Segments laid one after another with equal values share its
    // data; a differing pen replaces it, while earlier segments keep theirs.
    static QPen last;
    const QPen pen(QBrush(colour, Qt::SolidPattern), width, static_cast<Qt::PenStyle>(style), Qt::RoundCap,
                   Qt::RoundJoin);
    if (pen != last)
        last = pen;
    return last;
}

QPointF LinkSegment::Anchor(QGraphicsItem* end) const
{
    if (!end)
        return QPointF();
    QPointF anchor;
    if (CItem* item = AsItem(end); item && CVirtualObject::GetLinkAnchor(this, item, &anchor))
        return anchor;
    return mapFromItem(end, end->boundingRect().center());
}

void LinkSegment::UpdateGeometry()
{
    setPen(SharedPen(m_colour, m_width, m_style));
    setLine(QLineF(Anchor(m_endA), Anchor(m_endB)));
    // Comes last, so that the link places its label when the new line is already set.
    m_owner->UpdateLabelPosition();
}

qreal LinkSegment::SelectedReach() const
{
    // The dashed side lines stand (width + 10) off the line and are one pixel wide.
    return m_width + 10.0 + 1.0;
}

void LinkSegment::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget)
{
    if (!isSelected()) {
        QGraphicsLineItem::paint(painter, option, widget);
        return;
    }
    // The normal, cut to the wanted length, gives the offset of the side lines: with width 2 they
    // run 12 to either side of the line.
    QLineF normal = line().normalVector();
    normal.setLength(m_width + 10.0);
    const QPointF n = normal.p2() - normal.p1();
    QPen dashed(Qt::DashLine);
    // Keeps the dashes one pixel wide at any zoom, while their distance from the line scales with
    // the map.
    dashed.setCosmetic(true);
    painter->setPen(dashed);
    painter->drawLine(line().translated(n));
    painter->drawLine(line().translated(-n));
    painter->setPen(pen());
    painter->drawLine(line());
}

QRectF LinkSegment::boundingRect() const
{
    // With width 2 this is 13 when selected and 11 otherwise. The rectangle is normalized first,
    // as a line running left or up would give it a negative width or height.
    const qreal grow = isSelected() ? SelectedReach() : (m_width + 20) / 2.0;
    return QRectF(line().p1(), line().p2())
        .normalized()
        .united(childrenBoundingRect())
        .adjusted(-grow, -grow, grow, grow);
}

int LinkSegment::type() const
{
    return GraphicsItemLinkSegment;
}

QVariant LinkSegment::itemChange(GraphicsItemChange change, const QVariant& value)
{
    // The selected drawing reaches farther than the plain line.
    if (change == ItemSelectedChange)
        prepareGeometryChange();
    else if (change == ItemSceneHasChanged)
        CScene::NoteContentChanged();
    return QGraphicsLineItem::itemChange(change, value);
}

void LinkSegment::contextMenuEvent(QGraphicsSceneContextMenuEvent* event)
{
    // Cleared first, so that the menu opens with this segment as the only selection.
    if (scene())
        scene()->clearSelection();
    setSelected(true);
    if (m_menu)
        m_menu->exec(event->screenPos());
}

void LinkSegment::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        CScene::RaiseLinkDblClicked(scene(), m_owner);
}
