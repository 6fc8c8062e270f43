#include "CVirtualObject.h"

#include "CItem.h"
#include "CKnob.h"
#include "CLink.h"
#include "CScene.h"
#include "CShownMap.h"
#include "ElidedName.h"
#include "GraphicsItemType.h"
#include "IItemsContainer.h"
#include "IKernel.h"
#include "ItemParams.h"
#include "LinkSegment.h"
#include "PlainToolTip.h"

#include <QGraphicsScene>
#include <QSet>

#include <cstdlib>

QSet<CVirtualObject*> CVirtualObject::s_objects;
// Mirrors m_positions: an object is in the set of a scheme exactly when it has a position keyed by
// that scheme. StorePosition, ClearPositions and ForgetScheme each change both sides together.
QHash<IItem*, QSet<CVirtualObject*>> CVirtualObject::s_holders;
IItem* CVirtualObject::s_currentScheme = nullptr;

CVirtualObject::CVirtualObject(CItem* owner, IKernel* kernel)
    : m_owner(owner)
    , m_kernel(kernel)
    , m_picture(QPixmap(), owner, nullptr)
    , m_label(owner, nullptr)
{
    m_picture.setFlags(QGraphicsItem::ItemIsMovable | QGraphicsItem::ItemIsSelectable
                       | QGraphicsItem::ItemSendsGeometryChanges);
    m_picture.SetContainer(m_kernel ? m_kernel->GetItemsContainer() : nullptr);
    m_picture.SetVirtual(true);
    m_label.setParentItem(&m_picture);
    m_label.SetContainer(m_kernel ? m_kernel->GetItemsContainer() : nullptr);
    m_label.SetVirtual(true);
    m_label.setFlag(QGraphicsItem::ItemIsSelectable);
    // Asks the owner for its picture and name at once, so the owner must be able to give both by
    // the time it creates this object.
    Refresh();
    s_objects.insert(this);
}

CVirtualObject::~CVirtualObject()
{
    CScene::NoteContentChanged();
    s_objects.remove(this);
    // Has to happen while the object still exists: a pointer left in s_holders would be followed
    // by a later ForgetScheme.
    ClearPositions();
    // A graphics item deletes its children when it is destroyed, but the label is a member and not
    // a heap object. Detached, it can't be reached by the picture's destructor, whatever the order
    // of the members.
    m_label.setParentItem(nullptr);
}

void CVirtualObject::StorePosition(IItem* scheme, const QPointF& position)
{
    m_positions.insert(scheme, position);
    s_holders[scheme].insert(this);
}

void CVirtualObject::ClearPositions()
{
    for (auto it = m_positions.cbegin(); it != m_positions.cend(); ++it) {
        // The result is used without a check for end(), which relies on every key of m_positions
        // having its set in s_holders.
        const auto holders = s_holders.find(it.key());
        holders->remove(this);
        if (holders->isEmpty())
            s_holders.erase(holders);
    }
    m_positions.clear();
}

void CVirtualObject::Refresh()
{
    // Composed pictures are shared: the same one again changes nothing.
    const QPixmap picture = m_owner->ComposePicture(QBrush(), 0, true);
    if (picture.cacheKey() != m_picture.pixmap().cacheKey())
        m_picture.setPixmap(picture);
    const QString name = m_owner->GetName();
    const QString shown = ElidedName::Of(name);
    m_label.SetText(shown);
    // The tool tip gives the full name only where the label cuts it. Names of up to 16 characters
    // (16 * 20 = 320) come back unmeasured and so get no tool tip.
    m_label.setToolTip(shown == name ? QString() : PlainToolTip(name));
    PlaceLabel();
}

void CVirtualObject::AddToScene(IItem* scheme, QGraphicsScene* scene)
{
    Refresh();
    if (m_picture.scene() != scene)
        scene->addItem(&m_picture);
    m_picture.setZValue(10.0);
    const auto stored = m_positions.constFind(scheme);
    if (stored != m_positions.cend()) {
        m_picture.setPos(stored.value());
    } else {
        ItemParams params;
        m_owner->GetParams(&params);
        m_picture.setPos(params.position);
    }
    // The label rides on the picture: it joined the scene with it and was placed by Refresh.
    m_label.setZValue(10.0);
}

void CVirtualObject::PlaceLabel()
{
    const QRectF rect = m_picture.PixmapRect();
    const int pictureWidth = static_cast<int>(rect.width());
    const int labelWidth = static_cast<int>(m_label.boundingRect().width());
    // Half the difference in widths centres the label under the picture. With the picture's left
    // edge at 0 and 40 wide, a label 100 wide gives d = 30 and x = -30; one 20 wide gives d = 10
    // and x = 10.
    const int d = std::abs(labelWidth - pictureWidth) / 2;
    const qreal x = labelWidth > pictureWidth ? rect.left() - d : rect.left() + d;
    m_label.setPos(x, rect.top() + rect.height());
}

MyGraphicsPixmapItem* CVirtualObject::GetPicture()
{
    return &m_picture;
}

MyGraphicsTextItem* CVirtualObject::GetLabel()
{
    return &m_label;
}

QRectF CVirtualObject::PlaceOnScheme(IItem* container, QGraphicsScene* scene)
{
    QRectF placed;
    if (!container || !scene)
        return placed;
    // Set only after the null checks, so a call without container or scene leaves the current
    // scheme as it was. SavePositions and GetAllPositions depend on it.
    s_currentScheme = container;
    // The children are told by their parent, the far items by a set: a large map has
    // thousands of each.
    const auto isChild = [container](IItem* item) { return item->GetParent() == container; };
    // The list keeps the order in which far items are first met, by row; the set only answers
    // whether one was met before, as several children may link to the same item.
    QList<IItem*> farItems;
    QSet<IItem*> farSeen;
    QList<ILink*> links;
    for (int row = 0; row < container->GetChildCount(); ++row) {
        IItem* child = container->GetChild(row);
        child->GetLinks(&links);
        for (ILink* link : std::as_const(links)) {
            auto* joined = static_cast<CLink*>(link);
            IItem* far = joined->GetEndItemA() == child ? joined->GetEndItemB() : joined->GetEndItemA();
            if (!isChild(far) && !farSeen.contains(far)) {
                farSeen.insert(far);
                farItems.append(far);
            }
        }
    }
    for (IItem* far : std::as_const(farItems)) {
        auto* owner = static_cast<CItem*>(far);
        if (CVirtualObject* object = owner->GetVirtualObject()) {
            object->AddToScene(container, scene);
            CShownMap::Unite(&placed, object->GetPicture(), scene);
        }
        owner->GetLinks(&links);
        for (ILink* link : std::as_const(links)) {
            auto* joined = static_cast<CLink*>(link);
            IItem* other = joined->GetEndItemA() == far ? joined->GetEndItemB() : joined->GetEndItemA();
            // A far item may also have links to other maps; only those leading back to a child
            // belong here. A link that stands on the scene already is not added again, yet its
            // pieces still count in the bounds below.
            if (isChild(other) && !joined->IsOnScene(scene)) {
                joined->AddToScene(scene);
                joined->UpdateAll();
            }
            if (isChild(other)) {
                for (const LinkSegment* segment : joined->GetSegments())
                    CShownMap::Unite(&placed, segment, scene);
                for (const CKnob* knob : joined->GetKnobs())
                    CShownMap::Unite(&placed, knob, scene);
            }
        }
    }
    return placed;
}

void CVirtualObject::SavePositions(QGraphicsScene* scene)
{
    if (!s_currentScheme || !scene)
        return;
    // The objects themselves tell whether their pictures stand there: a large map's
    // scene would sort all its items to list them.
    for (CVirtualObject* object : std::as_const(s_objects)) {
        if (object->m_picture.scene() == scene)
            object->StorePosition(s_currentScheme, object->m_picture.pos());
    }
}

void CVirtualObject::RelayLinksTo(IItem* container, QGraphicsScene* scene)
{
    QList<ILink*> links;
    for (CVirtualObject* object : std::as_const(s_objects)) {
        if (object->m_picture.scene() != scene)
            continue;
        object->m_owner->GetLinks(&links);
        for (ILink* link : std::as_const(links)) {
            auto* joined = static_cast<CLink*>(link);
            IItem* other = joined->GetEndItemA() == object->m_owner ? joined->GetEndItemB() : joined->GetEndItemA();
            if (other->GetParent() == container)
                joined->UpdateAll();
        }
    }
}

QList<IItem*> CVirtualObject::GetOwnersOnScene(QGraphicsScene* scene)
{
    QList<IItem*> owners;
    if (!scene)
        return owners;
    const QList<QGraphicsItem*> items = scene->items();
    for (QGraphicsItem* item : items) {
        // The type is tested before the cast, since the scene also holds labels, segments, knobs
        // and Qt's own items.
        if (item->type() != GraphicsItemPicture)
            continue;
        auto* picture = static_cast<MyGraphicsPixmapItem*>(item);
        if (picture->IsVirtual())
            owners.append(picture->GetOwner());
    }
    return owners;
}

// On false, out is left untouched, and LinkSegment::Anchor falls back to the centre of the end it
// was given.
bool CVirtualObject::GetLinkAnchor(const QGraphicsItem* ref, IItem* end, QPointF* out)
{
    if (!ref || !end || !out)
        return false;
    // The item's one virtual picture stands on ref's scene exactly when the
    // item is among the owners of the virtual pictures there.
    CVirtualObject* object = static_cast<CItem*>(end)->FindVirtualObject();
    if (!object || !ref->scene() || object->m_picture.scene() != ref->scene())
        return false;
    *out = ref->mapFromItem(&object->m_picture, object->m_picture.boundingRect().center());
    return true;
}

void CVirtualObject::DeselectAll(const QList<QGraphicsItem*>& items)
{
    for (QGraphicsItem* item : items) {
        if ((item->type() == GraphicsItemPicture && static_cast<MyGraphicsPixmapItem*>(item)->IsVirtual())
            || (item->type() == GraphicsItemLabel && static_cast<MyGraphicsTextItem*>(item)->IsVirtual()))
            item->setSelected(false);
    }
}

QMap<quint64, QList<SchemePosition>> CVirtualObject::GetAllPositions()
{
    if (s_currentScheme) {
        IKernel* kernel = static_cast<CItem*>(s_currentScheme)->GetKernel();
        IItemsContainer* container = kernel ? kernel->GetItemsContainer() : nullptr;
        if (IScene* scene = container ? container->GetScene() : nullptr)
            SavePositions(static_cast<CScene*>(scene));
    }
    QMap<quint64, QList<SchemePosition>> all;
    // Keyed by the owner's UID; an object without positions gets no entry. The order within a list
    // follows pointer values and carries no meaning.
    for (const CVirtualObject* object : std::as_const(s_objects)) {
        for (auto it = object->m_positions.cbegin(); it != object->m_positions.cend(); ++it)
            all[object->m_owner->GetUID()].append(SchemePosition{it.key()->GetUID(), it.value()});
    }
    return all;
}

void CVirtualObject::SetAllPositions(const QMap<quint64, QList<SchemePosition>>& positions, IKernel* kernel)
{
    IItemsContainer* container = kernel ? kernel->GetItemsContainer() : nullptr;
    if (!container)
        return;
    for (auto it = positions.cbegin(); it != positions.cend(); ++it) {
        IItem* item = container->GetItemByUID(it.key());
        CVirtualObject* object = item ? static_cast<CItem*>(item)->GetVirtualObject() : nullptr;
        if (!object)
            continue;
        // The given list replaces what the object remembered and is not merged with it. Objects
        // that positions doesn't name keep theirs, and UIDs that match no item are skipped.
        // Pictures already on a scene don't move: the new places are read at the next AddToScene.
        object->ClearPositions();
        for (const SchemePosition& position : it.value()) {
            if (IItem* scheme = container->GetItemByUID(position.schemeUID))
                object->StorePosition(scheme, position.position);
        }
    }
}

void CVirtualObject::ForgetScheme(IItem* scheme)
{
    if (s_currentScheme == scheme)
        s_currentScheme = nullptr;
    // take removes the scheme's entry as it hands over the set, so no key is left for an item that
    // goes away. A scheme without holders gives an empty set.
    for (CVirtualObject* object : s_holders.take(scheme))
        object->m_positions.remove(scheme);
}
