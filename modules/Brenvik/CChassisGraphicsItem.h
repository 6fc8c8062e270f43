#pragma once

#include <QGraphicsPixmapItem>

class CViewDocument;

// The chassis picture in the view's scene, at (0, 0): its item coordinates are chassis
// coordinates. Presses select elements; double clicks run hot spots and mouse bindings.
class CChassisGraphicsItem : public QGraphicsPixmapItem
{
public:
    CChassisGraphicsItem(const QPixmap& picture, CViewDocument* document);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;

private:
    CViewDocument* m_document;
};
