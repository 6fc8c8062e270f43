#pragma once

#include <QGraphicsPixmapItem>

class CItem;
class IItemsContainer;
class QMenu;

// The picture of a map item, or of an item's virtual object. Raises the
// scene's signals by name, and tells the scene of its moves, instead of calling
// the items container.
class MyGraphicsPixmapItem : public QGraphicsPixmapItem
{
public:
    MyGraphicsPixmapItem(const QPixmap& picture, CItem* owner, QMenu* menu);

    void SetContainer(IItemsContainer* container);
    void SetVirtual(bool isVirtual);
    bool IsVirtual() const;
    void SetMenu(QMenu* menu);
    CItem* GetOwner() const;
    // The plain pixmap bounds, without the children and the hit margin.
    QRectF PixmapRect() const;

    QRectF boundingRect() const override;
    // In the bounding-rectangle shape mode, the plain pixmap's rectangle as the base gives
    // it, without the base keeping a path for each picture.
    QPainterPath shape() const override;
    int type() const override;

protected:
    void contextMenuEvent(QGraphicsSceneContextMenuEvent* event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;

private:
    QMenu* m_menu;
    CItem* m_owner;
    IItemsContainer* m_container = nullptr;
    bool m_virtual = false;
};
