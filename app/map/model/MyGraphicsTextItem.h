#pragma once

#include "PlainLabelText.h"

#include <QGraphicsTextItem>

class CItem;
class IItemsContainer;
class ILink;
class QMenu;

// The label of a map item or of a link. It is never selected itself: it
// hands the selection to its item's picture or its link's segment.
//
// A map has a label per item and per link, and the text document of a text
// item costs about 19 KB: a label keeps its plain text laid out without one,
// drawn and measured as the document would draw and measure it, until it is
// handed out as a text item (TextItem, which IItem::GetLabelItem uses), a
// mouse press or a drag reaches it, or any QGraphicsTextItem call makes its
// document. From then on it is a plain QGraphicsTextItem showing what its
// document holds. Its own code sets and reads the text with SetText and Text.
//
// Plain text too small to be read is not drawn (MapDetail). On a map scene it also
// leaves the scene's drawing altogether while the scene's views show labels too
// small to be read: then the view passes over it as an item without contents, which
// is most of a whole large map's drawing; it is still found at its place.
class MyGraphicsTextItem : public QGraphicsTextItem
{
public:
    MyGraphicsTextItem(CItem* owner, QMenu* menu);
    MyGraphicsTextItem(ILink* owner, QMenu* menu);

    // The text as toPlainText gives it.
    QString Text() const;
    // Shows text as plain text, as setPlainText does.
    void SetText(const QString& text);
    // The label as a text item, with its text document made first.
    QGraphicsTextItem* TextItem();
    bool HasDocument() const;
    // Whether a scene's drawing takes the label in. Always, once it has a document.
    void SetDrawnByScene(bool drawn);

    void SetVirtual(bool isVirtual);
    bool IsVirtual() const;
    void SetContainer(IItemsContainer* container);
    void SetMenu(QMenu* menu);
    CItem* GetOwnerItem() const;
    ILink* GetOwnerLink() const;

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    bool contains(const QPointF& point) const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    int type() const override;

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;
    void contextMenuEvent(QGraphicsSceneContextMenuEvent* event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;
    // The text item hands these to its document.
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void dragEnterEvent(QGraphicsSceneDragDropEvent* event) override;
    void childEvent(QChildEvent* event) override;

private:
    // Selects what stands for this label: the item's (virtual) picture or the
    // link's label segment.
    void SelectOwner();

    QMenu* m_menu;
    CItem* m_ownerItem;
    ILink* m_ownerLink;
    bool m_virtual = false;
    IItemsContainer* m_container = nullptr;
    // Set once the text item has made its document; till then m_plain holds
    // what the label shows.
    bool m_document = false;
    PlainLabelText m_plain;
};
