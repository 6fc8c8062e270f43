#pragma once

#include <QGraphicsItem>

// type() of the map's graphics items. The background and the scene's
// temporary items keep Qt's own types.
enum GraphicsItemType
{
    // Label of an item or of a link.
    GraphicsItemLabel = QGraphicsItem::UserType + 1,
    // Item picture, also the picture of a virtual object.
    GraphicsItemPicture = QGraphicsItem::UserType + 2,
    GraphicsItemLinkSegment = QGraphicsItem::UserType + 3,
    GraphicsItemKnob = QGraphicsItem::UserType + 4
};
