/*
 * Shows a bend point as a draggable picture and keeps the two segments that meet there attached,
 * by having them recompute their geometry after it has moved. The link sets those neighbours
 * through SetIncoming and SetOutgoing after construction; until then both are null and a move
 * re-lays nothing. Double clicks and scene changes are passed on to CScene.
 */
#include "CKnob.h"

#include "CScene.h"
#include "GraphicsItemType.h"
#include "IEditState.h"
#include "IKernel.h"
#include "LinkSegment.h"
#include "MapDetail.h"

#include <QGraphicsSceneContextMenuEvent>
#include <QGraphicsSceneMouseEvent>
#include <QMenu>

CKnob::CKnob(const QPixmap& picture, ILink* owner, IEditState* editState, const QPointF& position, QMenu* menu)
    : QGraphicsPixmapItem(picture)
    , m_menu(menu)
    , m_owner(owner)
    , m_editState(editState)
{
    // Without ItemSendsGeometryChanges Qt would not report moves to itemChange, and the segments
    // would stay behind during a drag.
    setFlags(ItemIsMovable | ItemIsSelectable | ItemSendsGeometryChanges);
    // Transparent pixels of the picture take clicks as well.
    setShapeMode(BoundingRectShape);
    setPos(position);
    setZValue(8.0);
}

QPixmap CKnob::Picture(IKernel* kernel)
{
    if (!kernel)
        return QPixmap();
    const QPixmap* picture = kernel->GetPixmap(QStringLiteral("Knob"));
    return picture ? *picture : QPixmap();
}

void CKnob::SetIncoming(LinkSegment* segment)
{
    m_incoming = segment;
}

void CKnob::SetOutgoing(LinkSegment* segment)
{
    m_outgoing = segment;
}

LinkSegment* CKnob::GetIncoming() const
{
    return m_incoming;
}

LinkSegment* CKnob::GetOutgoing() const
{
    return m_outgoing;
}

ILink* CKnob::GetOwner() const
{
    return m_owner;
}

QRectF CKnob::boundingRect() const
{
    // Four units more on every side: a base rectangle of 10 by 10 becomes 18 by 18.
    return QGraphicsPixmapItem::boundingRect().adjusted(-4.0, -4.0, 4.0, 4.0);
}

void CKnob::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget)
{
    if (MapDetail::KnobVisible(MapDetail::Scale(painter), pixmap().deviceIndependentSize())
        || CScene::DrawsFullDetail(scene()))
        QGraphicsPixmapItem::paint(painter, option, widget);
}

int CKnob::type() const
{
    return GraphicsItemKnob;
}

QVariant CKnob::itemChange(GraphicsItemChange change, const QVariant& value)
{
    // Sent before the move takes effect; the value goes on unchanged, so the move is noted but not
    // altered.
    if (change == ItemPositionChange) {
        if (m_editState)
            m_editState->SetItemMoved(true);
    } else if (change == ItemPositionHasChanged) {
        // Re-laid once the new position holds, so the segments end where the point is now.
        if (m_incoming)
            m_incoming->UpdateGeometry();
        if (m_outgoing)
            m_outgoing->UpdateGeometry();
    } else if (change == ItemSceneHasChanged) {
        CScene::NoteContentChanged();
    }
    return QGraphicsPixmapItem::itemChange(change, value);
}

void CKnob::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        CScene::RaiseLinkDblClicked(scene(), m_owner);
}

void CKnob::contextMenuEvent(QGraphicsSceneContextMenuEvent* event)
{
    // The old selection goes first, so that the menu opens with this point as the selected one.
    if (scene())
        scene()->clearSelection();
    setSelected(true);
    if (m_menu)
        m_menu->exec(event->screenPos());
}
