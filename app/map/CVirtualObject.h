#pragma once

#include "MyGraphicsPixmapItem.h"
#include "MyGraphicsTextItem.h"

#include <QList>
#include <QMap>
#include <QPointF>

class CItem;
class IItem;
class IKernel;

// The striped stand-in picture of an item on the map of another container,
// with the item's name below it. Every item owns one.
class CVirtualObject
{
public:
    CVirtualObject(CItem* owner, IKernel* kernel);
    CVirtualObject(const CVirtualObject&) = delete;
    CVirtualObject& operator=(const CVirtualObject&) = delete;
    ~CVirtualObject();

    // Picture and label follow the owner's state, marker and name.
    void Refresh();
    void PlaceLabel();
    MyGraphicsPixmapItem* GetPicture();
    MyGraphicsTextItem* GetLabel();

    // An item that goes away stops being the current scheme and no virtual
    // object keeps a position for it.
    static void ForgetScheme(IItem* scheme);

private:
    CItem* m_owner;
    IKernel* m_kernel;
    QMap<IItem*, QPointF> m_positions;
    MyGraphicsPixmapItem m_picture;
    MyGraphicsTextItem m_label;

    static QList<CVirtualObject*> s_objects;
    static IItem* s_currentScheme;
};
