/*
 * Forwards presses and double clicks on the chassis picture to the document, as whole-number item
 * coordinates and the button's number. The base handlers are not called, so Qt's own selecting and
 * dragging of items does not run.
 */
#include "CChassisGraphicsItem.h"

#include "CViewDocument.h"

#include <QGraphicsSceneMouseEvent>

CChassisGraphicsItem::CChassisGraphicsItem(const QPixmap& picture, CViewDocument* document)
    : QGraphicsPixmapItem(picture)
    , m_document(document)
{
}

void CChassisGraphicsItem::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    m_document->OnChassisPress(event->pos().toPoint(), int(event->button()));
}

void CChassisGraphicsItem::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event)
{
    m_document->OnChassisDoubleClick(event->pos().toPoint(), int(event->button()));
}
