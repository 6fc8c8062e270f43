#pragma once

#include <QGraphicsPixmapItem>

class IEditState;
class IKernel;
class ILink;
class LinkSegment;
class QMenu;

// A bend point of a link: the end B of its incoming segment and the end A of
// its outgoing one. Its position is the picture's top-left corner.
class CKnob : public QGraphicsPixmapItem
{
public:
    CKnob(const QPixmap& picture, ILink* owner, IEditState* editState, const QPointF& position, QMenu* menu);

    // The bend-point marker, from the picture host; empty without a kernel.
    static QPixmap Picture(IKernel* kernel);

    void SetIncoming(LinkSegment* segment);
    void SetOutgoing(LinkSegment* segment);
    LinkSegment* GetIncoming() const;
    LinkSegment* GetOutgoing() const;
    ILink* GetOwner() const;

    QRectF boundingRect() const override;
    // Not drawn where it would be smaller than a pixel (MapDetail).
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    int type() const override;

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;
    void contextMenuEvent(QGraphicsSceneContextMenuEvent* event) override;

private:
    QMenu* m_menu;
    ILink* m_owner;
    IEditState* m_editState;
    LinkSegment* m_incoming = nullptr;
    LinkSegment* m_outgoing = nullptr;
};
