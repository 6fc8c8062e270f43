/*
 * Turns the mouse, menu and change events of a picture into calls on its owner and into notices
 * raised through CScene. The virtual flag splits the paths: a virtual picture neither stores its
 * position in the owner nor reports a double click as the owner's, yet both kinds re-lay the
 * owner's links when they move. The owner is used unchecked there, so it must be valid for as long
 * as the picture can move.
 */
#include "MyGraphicsPixmapItem.h"

#include "CItem.h"
#include "CScene.h"
#include "GraphicsItemType.h"
#include "IItemsContainer.h"

#include <QGraphicsSceneContextMenuEvent>
#include <QGraphicsSceneMouseEvent>
#include <QMenu>
#include <QPainterPath>

MyGraphicsPixmapItem::MyGraphicsPixmapItem(const QPixmap& picture, CItem* owner, QMenu* menu)
    : QGraphicsPixmapItem(picture)
    , m_menu(menu)
    , m_owner(owner)
{
}

void MyGraphicsPixmapItem::SetContainer(IItemsContainer* container)
{
    m_container = container;
}

void MyGraphicsPixmapItem::SetVirtual(bool isVirtual)
{
    m_virtual = isVirtual;
}

bool MyGraphicsPixmapItem::IsVirtual() const
{
    return m_virtual;
}

void MyGraphicsPixmapItem::SetMenu(QMenu* menu)
{
    m_menu = menu;
}

CItem* MyGraphicsPixmapItem::GetOwner() const
{
    return m_owner;
}

QRectF MyGraphicsPixmapItem::PixmapRect() const
{
    return QGraphicsPixmapItem::boundingRect();
}

QRectF MyGraphicsPixmapItem::boundingRect() const
{
    // Takes in the child items, then adds 4 units on each side: a 32 by 32 rectangle without
    // children becomes 40 by 40.
    return PixmapRect().united(childrenBoundingRect()).adjusted(-4.0, -4.0, 4.0, 4.0);
}

QPainterPath MyGraphicsPixmapItem::shape() const
{
    if (shapeMode() != BoundingRectShape)
        return QGraphicsPixmapItem::shape();
    // Measured in device-independent units: a 64 pixel wide pixmap with a pixel ratio of 2 is 32
    // wide here.
    QPainterPath path;
    path.addRect(QRectF(offset(), pixmap().deviceIndependentSize()));
    return path;
}

int MyGraphicsPixmapItem::type() const
{
    return GraphicsItemPicture;
}

void MyGraphicsPixmapItem::contextMenuEvent(QGraphicsSceneContextMenuEvent* event)
{
    // Cleared first, so that the picture selected next does not join an earlier selection.
    if (scene())
        static_cast<CScene*>(scene())->ClearSelection();
    setSelected(true);
    if (m_menu)
        m_menu->exec(event->screenPos());
}

void MyGraphicsPixmapItem::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (!m_virtual) {
        CScene::RaiseItemDblClicked(scene(), m_owner);
    } else if (m_container) {
        m_container->SelectByUID(m_owner->GetUID());
    }
}

QVariant MyGraphicsPixmapItem::itemChange(GraphicsItemChange change, const QVariant& value)
{
    if (change == ItemPositionChange) {
        CScene::NoteItemMoving(scene());
    } else if (change == ItemPositionHasChanged) {
        if (!m_virtual)
            m_owner->StorePosition(value.toPointF());
        // Re-laid once the new position holds, so the links end where the picture is now.
        m_owner->UpdateLinks();
    } else if (change == ItemSelectedChange) {
        // This change is sent before the state switches: the new state is in value, while
        // isSelected() still gives the old one.
        const bool selecting = value.toBool();
        QList<IItem*> selected;
        QList<IItem*> deselected;
        (selecting ? selected : deselected).append(m_owner);
        CScene::RaiseItemsSelectionChanged(scene(), selected, deselected, m_owner, true);
    } else if (change == ItemSceneHasChanged) {
        // Sent both on entering a scene and on leaving one.
        CScene::NoteContentChanged();
    }
    return QGraphicsPixmapItem::itemChange(change, value);
}
