#pragma once

#include <QHash>
#include <QList>
#include <QRectF>

class CScene;
class IItem;
class QGraphicsItem;
class QGraphicsScene;

// What the last showing put on the scene. Taking a large map's graphics off a scene
// and putting them back costs far more than looking at them, so a map shown again
// with nothing in it changed keeps its graphics where they stand: only the pictures
// that moved or changed size since, and those they may now overlap, are placed
// again, with the same outcome as placing every picture on an empty scene.
class CShownMap
{
public:
    // The graphics items that showing container puts on an empty scene, in that order:
    // each child's picture, then the pieces of its links to the children before it;
    // then the pictures standing for items of other maps linked to the children, each
    // followed by its links to them. Only items that exist are listed.
    static QList<QGraphicsItem*> ItemsInOrder(IItem* container);
    // The bounds of what stands on scene of item and its children.
    static void Unite(QRectF* bounds, const QGraphicsItem* item, const QGraphicsScene* scene);

    // Whether container was shown last and nothing of the map's content changed since.
    bool IsUnchanged(IItem* container) const;
    // The UID of the container shown last; meaningful only when one was.
    bool HasShown() const;
    quint64 ShownUID() const;
    // Shows container again on scene, where it stands already (IsUnchanged): every
    // picture is placed and scrolled into view in row order as on an empty scene.
    void ShowAgain(IItem* container, CScene* scene);
    // Puts container's children on scene, emptied of other pictures, in row order, each
    // picture placed clear of those before it. A picture that stands as the container's last
    // showing left it, away from any picture placed anew, overlaps none of them already.
    // Unites into placedBounds the bounds of the pictures placed anew and of their links:
    // everything else stands where that last showing left it.
    void ShowOnEmptyScene(IItem* container, CScene* scene, QRectF* placedBounds) const;
    // Called once a showing of container ended; after ShowAgain the pictures' rectangles
    // are known already.
    void Record(IItem* container, bool shownAgain);

private:
    // A picture as a showing left it: pictures left so overlap no other of their map.
    struct Placement
    {
        const QGraphicsItem* picture = nullptr;
        QRectF rect;
        qint64 pixmap = 0;
    };
    static Placement PlacementOf(IItem* child);
    // The bounds of child's picture and label and of its links, as they stand on scene.
    static QRectF ChildBounds(IItem* child, const QGraphicsScene* scene);

    bool m_shown = false;
    quint64 m_uid = 0;
    quint64 m_generation = 0;
    // Each child's picture's scene rectangle, by row.
    QList<QRectF> m_rects;
    // By container UID, its children's pictures by row as its last showing left them.
    QHash<quint64, QList<Placement>> m_placements;
};
