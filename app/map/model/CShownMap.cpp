/*
 * Remembers where a container's pictures stood after a showing so that the next showing can place
 * only what differs. IsUnchanged decides whether ShowAgain may work on the items already on the
 * scene; ShowOnEmptyScene puts every child on afresh, guided by the placements kept per container
 * UID. Record closes either path, as both compare against what it stored. ItemsInOrder works apart
 * from that state, listing a container's graphics in the order they reach the scene.
 */
#include "CShownMap.h"

#include "CItem.h"
#include "CKnob.h"
#include "CLink.h"
#include "CScene.h"
#include "CVirtualObject.h"
#include "LinkSegment.h"

#include <QGraphicsView>
#include <QHash>
#include <QSet>

#include <algorithm>

// Gives the order CScene::RemoveItems needs: each child's picture, then the links that could be
// drawn once it stood. The list may hold items that are not on a scene. A null container gives an
// empty list.
QList<QGraphicsItem*> CShownMap::ItemsInOrder(IItem* container)
{
    QList<QGraphicsItem*> order;
    if (!container)
        return order;
    const int count = container->GetChildCount();
    QSet<IItem*> children;
    children.reserve(count);
    for (int row = 0; row < count; ++row)
        children.insert(container->GetChild(row));

    // A link is reached from both of its ends, and its segments and knobs must be listed once
    // only.
    QSet<const CLink*> placed;
    const auto place = [&order, &placed](CLink* link) {
        if (placed.contains(link))
            return;
        placed.insert(link);
        for (LinkSegment* segment : link->GetSegments())
            order.append(segment);
        for (CKnob* knob : link->GetKnobs())
            order.append(knob);
    };
    QSet<IItem*> shownBefore;
    shownBefore.reserve(count);
    QList<IItem*> far;
    QSet<IItem*> farSeen;
    QList<ILink*> links;
    for (int row = 0; row < count; ++row) {
        IItem* child = container->GetChild(row);
        order.append(child->GetPictureItem());
        // Entered before the links are read, so a link from a child to itself is placed right
        // after its picture.
        shownBefore.insert(child);
        child->GetLinks(&links);
        for (ILink* link : std::as_const(links)) {
            auto* joined = static_cast<CLink*>(link);
            IItem* other = joined->GetEndItemA() == child ? joined->GetEndItemB() : joined->GetEndItemA();
            // With children A and B linked, row A skips the link because B has not been shown yet,
            // and row B places it after B's picture. An end outside the container waits in far
            // until all rows are done.
            if (shownBefore.contains(other))
                place(joined);
            else if (!children.contains(other) && !farSeen.contains(other)) {
                farSeen.insert(other);
                far.append(other);
            }
        }
    }
    for (IItem* item : std::as_const(far)) {
        if (CVirtualObject* object = static_cast<CItem*>(item)->FindVirtualObject())
            order.append(object->GetPicture());
        item->GetLinks(&links);
        for (ILink* link : std::as_const(links)) {
            auto* joined = static_cast<CLink*>(link);
            IItem* other = joined->GetEndItemA() == item ? joined->GetEndItemB() : joined->GetEndItemA();
            if (children.contains(other))
                place(joined);
        }
    }
    return order;
}

// Adds item and, by recursion, its descendants. Null items and items off this scene add nothing,
// which lets ChildBounds pass links that are not drawn.
void CShownMap::Unite(QRectF* bounds, const QGraphicsItem* item, const QGraphicsScene* scene)
{
    if (!item || item->scene() != scene)
        return;
    *bounds |= item->sceneBoundingRect();
    for (const QGraphicsItem* child : item->childItems())
        Unite(bounds, child, scene);
}

QRectF CShownMap::ChildBounds(IItem* child, const QGraphicsScene* scene)
{
    QRectF bounds;
    Unite(&bounds, child->GetPictureItem(), scene);
    QList<ILink*> links;
    child->GetLinks(&links);
    for (ILink* link : std::as_const(links)) {
        auto* joined = static_cast<CLink*>(link);
        for (const LinkSegment* segment : joined->GetSegments())
            Unite(&bounds, segment, scene);
        for (const CKnob* knob : joined->GetKnobs())
            Unite(&bounds, knob, scene);
    }
    return bounds;
}

// The generation does not cover pictures that merely moved; ShowAgain finds those by their
// rectangles. The size check matters because ShowAgain indexes m_rects by row.
bool CShownMap::IsUnchanged(IItem* container) const
{
    return m_shown && container && container->GetUID() == m_uid && CScene::ContentGeneration() == m_generation
           && m_rects.size() == container->GetChildCount();
}

bool CShownMap::HasShown() const
{
    return m_shown;
}

// Names a recorded container only once HasShown is true.
quint64 CShownMap::ShownUID() const
{
    return m_uid;
}

// Call only when IsUnchanged holds for container.
void CShownMap::ShowAgain(IItem* container, CScene* scene)
{
    const int count = container->GetChildCount();
    QList<bool> place(count, false);
    bool anyChanged = false;
    for (int row = 0; row < count; ++row) {
        const QRectF rect = container->GetChild(row)->GetPictureItem()->sceneBoundingRect();
        if (rect != m_rects.at(row)) {
            m_rects[row] = rect;
            place[row] = true;
            anyChanged = true;
        }
    }
    // No two pictures overlapped after the last showing; pictures that kept their place
    // and size still do not, so only the changed ones, and the later ones they reach, are
    // placed again.
    QHash<const QGraphicsItem*, int> rows;
    // With nothing changed no row is placed, so the lookup is never read and need not be filled.
    if (anyChanged) {
        rows.reserve(count);
        for (int row = 0; row < count; ++row)
            rows.insert(container->GetChild(row)->GetPictureItem(), row);
    }
    // Pictures only ever move themselves, so each is scrolled into view where it ends,
    // in row order, once all stand.
    QList<QRectF> visible;
    visible.reserve(count);
    bool byRect = true;
    for (int row = 0; row < count; ++row) {
        auto* child = static_cast<CItem*>(container->GetChild(row));
        QGraphicsPixmapItem* picture = child->GetPictureItem();
        if (place.at(row)) {
            // On an empty scene, only the pictures of the rows before would stand there yet.
            child->AvoidOverlap([&rows, row](const QGraphicsItem* other) {
                const auto found = rows.constFind(other);
                return found != rows.cend() && found.value() < row;
            });
            child->UpdateLinks();
            m_rects[row] = picture->sceneBoundingRect();
            // The search also returns links and other graphics, which the lookup by picture drops.
            // Only later rows are marked, so one forward pass is enough: if row 2 lands on row 5,
            // row 5 is placed when the loop gets there, avoiding rows 0 to 4.
            const QList<QGraphicsItem*> reached = scene->items(m_rects.at(row), Qt::IntersectsItemBoundingRect);
            for (QGraphicsItem* other : reached) {
                const auto found = rows.constFind(other);
                if (found != rows.cend() && found.value() > row)
                    place[found.value()] = true;
            }
        }
        visible.append(CScene::VisibleRect(picture));
        // A single null rectangle sends all rows to the item-by-item scrolling below, since each
        // scroll starts from where the previous one ended.
        byRect = byRect && !visible.constLast().isNull();
    }
    const QList<QGraphicsView*> views = scene->views();
    if (byRect) {
        CScene::EnsureVisible(views, visible);
        return;
    }
    for (int row = 0; row < count; ++row)
        CScene::EnsureVisible(views, container->GetChild(row)->GetPictureItem());
}

// The pixmap's cache key changes when its contents do, so a redrawn picture is noticed even at the
// same size and place.
CShownMap::Placement CShownMap::PlacementOf(IItem* child)
{
    const QGraphicsPixmapItem* picture = child->GetPictureItem();
    return {picture, picture->sceneBoundingRect(), picture->pixmap().cacheKey()};
}

void CShownMap::ShowOnEmptyScene(IItem* container, CScene* scene, QRectF* placedBounds) const
{
    // Beyond this many pictures placed anew, the rest are placed without looking.
    constexpr qsizetype MovedLimit = 64;
    const int count = container->GetChildCount();
    const auto found = m_placements.constFind(container->GetUID());
    // A different child count makes the rows incomparable, so every child is then placed.
    const QList<Placement>* before = found != m_placements.cend() && found->size() == count ? &found.value() : nullptr;
    QList<QRectF> moved;
    for (int row = 0; row < count; ++row) {
        auto* child = static_cast<CItem*>(container->GetChild(row));
        bool place = !before || moved.size() > MovedLimit;
        if (!place) {
            const Placement now = PlacementOf(child);
            const Placement& then = before->at(row);
            // An unchanged picture is still placed anew if one moved earlier now overlaps it: row
            // 3 ending over row 7's rectangle makes row 7 look for room too.
            place = now.picture != then.picture || now.rect != then.rect || now.pixmap != then.pixmap
                    || std::any_of(moved.cbegin(), moved.cend(),
                                   [&now](const QRectF& other) { return other.intersects(now.rect); });
        }
        child->ShowOnScene(scene, place);
        if (!place)
            continue;
        // Taken after ShowOnScene, so it is the final position. Without earlier placements every
        // row is placed anyway and the list is not needed.
        if (before)
            moved.append(child->GetPictureItem()->sceneBoundingRect());
        *placedBounds |= ChildBounds(child, scene);
    }
}

// Call after the showing is finished: putting graphics on a scene moves the generation, and one
// read earlier would make IsUnchanged fail.
void CShownMap::Record(IItem* container, bool shownAgain)
{
    m_shown = true;
    m_uid = container->GetUID();
    m_generation = CScene::ContentGeneration();
    const int count = container->GetChildCount();
    QList<Placement>& placements = m_placements[m_uid];
    placements.resize(count);
    for (int row = 0; row < count; ++row)
        placements[row] = PlacementOf(container->GetChild(row));
    // ShowAgain has already brought m_rects up to date row by row.
    if (shownAgain)
        return;
    m_rects.resize(count);
    for (int row = 0; row < count; ++row)
        m_rects[row] = placements.at(row).rect;
}
