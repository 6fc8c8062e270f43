#pragma once

#include "MyGraphicsPixmapItem.h"
#include "MyGraphicsTextItem.h"
#include "SchemePosition.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QPointF>
#include <QRectF>
#include <QSet>

class CItem;
class IItem;
class IKernel;
class QGraphicsItem;
class QGraphicsScene;

// The striped stand-in picture of an item on the map of another container,
// with the item's name below it, so that links into that map have an end to
// run to. Every item owns one; it remembers where it stood on every map.
class CVirtualObject
{
public:
    CVirtualObject(CItem* owner, IKernel* kernel);
    CVirtualObject(const CVirtualObject&) = delete;
    CVirtualObject& operator=(const CVirtualObject&) = delete;
    ~CVirtualObject();

    // Picture and label follow the owner's state, marker and name.
    void Refresh();
    void AddToScene(IItem* scheme, QGraphicsScene* scene);
    void PlaceLabel();
    MyGraphicsPixmapItem* GetPicture();
    MyGraphicsTextItem* GetLabel();

    // Puts the far ends of the links of container's children on the scene,
    // with those links; the children stand there already. Gives the bounds of what it
    // put there.
    static QRectF PlaceOnScheme(IItem* container, QGraphicsScene* scene);
    // Stores where the virtual pictures stand on the map being shown.
    static void SavePositions(QGraphicsScene* scene);
    static QList<IItem*> GetOwnersOnScene(QGraphicsScene* scene);
    // Re-lays the links from the virtual pictures standing on scene to container's
    // children.
    static void RelayLinksTo(IItem* container, QGraphicsScene* scene);
    // The centre of end's virtual picture in ref's coordinates, when that
    // picture stands on ref's scene.
    static bool GetLinkAnchor(const QGraphicsItem* ref, IItem* end, QPointF* out);
    static void DeselectAll(const QList<QGraphicsItem*>& items);
    static QMap<quint64, QList<SchemePosition>> GetAllPositions();
    static void SetAllPositions(const QMap<quint64, QList<SchemePosition>>& positions, IKernel* kernel);
    // An item that goes away stops being the current scheme and no virtual
    // object keeps a position for it.
    static void ForgetScheme(IItem* scheme);

private:
    void StorePosition(IItem* scheme, const QPointF& position);
    void ClearPositions();

    CItem* m_owner;
    IKernel* m_kernel;
    QMap<IItem*, QPointF> m_positions;
    MyGraphicsPixmapItem m_picture;
    MyGraphicsTextItem m_label;

    static QSet<CVirtualObject*> s_objects;
    // Scheme to the objects that keep a position on it, so that forgetting a scheme
    // costs what it touches, not the number of objects.
    static QHash<IItem*, QSet<CVirtualObject*>> s_holders;
    static IItem* s_currentScheme;
};
