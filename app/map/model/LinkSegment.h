#pragma once

#include "LinkParams.h"

#include <QGraphicsLineItem>

class CItem;
class CKnob;
class CLink;
class QMenu;

// One straight piece of a link, from an item picture or bend point to another.
// Stands at the scene origin, so its coordinates are scene coordinates.
class LinkSegment : public QGraphicsLineItem
{
public:
    LinkSegment(QGraphicsItem* endA, QGraphicsItem* endB, CLink* owner, const LinkParams* params, QMenu* menu);

    void SetEndA(QGraphicsItem* end);
    void SetEndB(QGraphicsItem* end);
    QGraphicsItem* GetEndA() const;
    QGraphicsItem* GetEndB() const;
    // Null when that end is not a bend point.
    CKnob* GetKnobA() const;
    CKnob* GetKnobB() const;
    // The item of that end's picture; null when the end is not a picture.
    CItem* GetItemA() const;
    CItem* GetItemB() const;
    CLink* GetOwner() const;

    void SetColor(const QColor& colour);
    void SetWidth(int width);
    void SetStyle(int style);
    void SetLabelPosition(float position);
    void GetParams(LinkParams* out) const;
    float GetLabelPosition() const;

    // Lays the line between the current anchors of its two ends.
    void UpdateGeometry();

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    QRectF boundingRect() const override;
    int type() const override;

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;
    void contextMenuEvent(QGraphicsSceneContextMenuEvent* event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;

private:
    QPointF Anchor(QGraphicsItem* end) const;
    // How far the selected drawing reaches beside the line.
    qreal SelectedReach() const;

    QMenu* m_menu;
    CLink* m_owner;
    QColor m_colour;
    int m_width;
    int m_style;
    float m_labelPosition;
    QGraphicsItem* m_endA;
    QGraphicsItem* m_endB;
};
