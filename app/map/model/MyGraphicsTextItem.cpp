#include "MyGraphicsTextItem.h"

#include "CItem.h"
#include "CScene.h"
#include "GraphicsItemType.h"
#include "IItemsContainer.h"
#include "ILink.h"

#include <QGraphicsSceneContextMenuEvent>
#include <QGraphicsSceneMouseEvent>
#include <QMenu>
#include <QPainter>
#include <QStyleOptionGraphicsItem>

MyGraphicsTextItem::MyGraphicsTextItem(CItem* owner, QMenu* menu)
    : m_menu(menu)
    , m_ownerItem(owner)
    , m_ownerLink(nullptr)
{
}

MyGraphicsTextItem::MyGraphicsTextItem(ILink* owner, QMenu* menu)
    : m_menu(menu)
    , m_ownerItem(nullptr)
    , m_ownerLink(owner)
{
}

void MyGraphicsTextItem::SetVirtual(bool isVirtual)
{
    m_virtual = isVirtual;
}

bool MyGraphicsTextItem::IsVirtual() const
{
    return m_virtual;
}

void MyGraphicsTextItem::SetContainer(IItemsContainer* container)
{
    m_container = container;
}

void MyGraphicsTextItem::SetMenu(QMenu* menu)
{
    m_menu = menu;
}

CItem* MyGraphicsTextItem::GetOwnerItem() const
{
    return m_ownerItem;
}

ILink* MyGraphicsTextItem::GetOwnerLink() const
{
    return m_ownerLink;
}

void MyGraphicsTextItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget)
{
    if (!toPlainText().isEmpty())
        painter->fillRect(option->exposedRect, Qt::white);
    QGraphicsTextItem::paint(painter, option, widget);
}

int MyGraphicsTextItem::type() const
{
    return GraphicsItemLabel;
}

void MyGraphicsTextItem::SelectOwner()
{
    if (m_ownerItem) {
        if (m_virtual)
            m_ownerItem->SelectVirtualObjectPicture();
        else
            m_ownerItem->GetPictureItem()->setSelected(true);
    } else if (m_ownerLink) {
        m_ownerLink->SelectLabelSegment();
    }
}

QVariant MyGraphicsTextItem::itemChange(GraphicsItemChange change, const QVariant& value)
{
    if (change == ItemSelectedChange) {
        if (value.toBool())
            SelectOwner();
        return false;
    }
    return QGraphicsTextItem::itemChange(change, value);
}

void MyGraphicsTextItem::contextMenuEvent(QGraphicsSceneContextMenuEvent* event)
{
    if (scene())
        static_cast<CScene*>(scene())->ClearSelection();
    SelectOwner();
    if (m_menu)
        m_menu->exec(event->screenPos());
}

void MyGraphicsTextItem::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (m_ownerItem) {
        if (!m_virtual)
            CScene::RaiseItemDblClicked(scene(), m_ownerItem);
        else if (m_container)
            m_container->SelectByUID(m_ownerItem->GetUID());
    } else if (m_ownerLink) {
        CScene::RaiseLinkDblClicked(scene(), m_ownerLink);
    }
}
