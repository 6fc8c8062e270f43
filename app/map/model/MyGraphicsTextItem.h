#pragma once

#include <QGraphicsTextItem>

class CItem;
class IItemsContainer;
class ILink;
class QMenu;

// The label of a map item or of a link. It is never selected itself: it
// hands the selection to its item's picture or its link's segment.
class MyGraphicsTextItem : public QGraphicsTextItem
{
public:
    MyGraphicsTextItem(CItem* owner, QMenu* menu);
    MyGraphicsTextItem(ILink* owner, QMenu* menu);

    void SetVirtual(bool isVirtual);
    bool IsVirtual() const;
    void SetContainer(IItemsContainer* container);
    void SetMenu(QMenu* menu);
    CItem* GetOwnerItem() const;
    ILink* GetOwnerLink() const;

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    int type() const override;

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;
    void contextMenuEvent(QGraphicsSceneContextMenuEvent* event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;

private:
    // Selects what stands for this label: the item's (virtual) picture or the
    // link's label segment.
    void SelectOwner();

    QMenu* m_menu;
    CItem* m_ownerItem;
    ILink* m_ownerLink;
    bool m_virtual = false;
    IItemsContainer* m_container = nullptr;
};
