/*
 * Owns the map's items and keeps the tree model, the scene, the selection and a registry of items
 * by UID in step. A new item gets its UID and registry entry first, then its tree row, then its
 * place on the scene; removal takes the row out, then the pictures, and deletes the item last. One
 * container at a time is shown: ShowContainer chooses it and ShowCurrentContainer lays its
 * children out on the scene. The registry mutex is held while an item is read by UID and while one
 * is deleted, so other threads can use the by-UID calls; calls that redraw are passed on to the
 * GUI thread.
 */
#include "CItemsContainer.h"

#include "CFarViewPicture.h"
#include "CItem.h"
#include "CItemTreeModel.h"
#include "CItemsTreeView.h"
#include "CKnob.h"
#include "CLink.h"
#include "CScene.h"
#include "CShownMap.h"
#include "CVirtualObject.h"
#include "FreePlace.h"
#include "GraphicsItemType.h"
#include "IItemsContainerHost.h"
#include "IKernel.h"
#include "ILink.h"
#include "ItemParams.h"
#include "LinkParams.h"
#include "LinkSegment.h"
#include "MyGraphicsPixmapItem.h"

#include <QAction>
#include <QGraphicsView>
#include <QMenu>
#include <QMutexLocker>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <memory>

CItemsContainer::CItemsContainer(IItemsContainerHost* host, QObject* parent)
    : IItemsContainer(parent)
    , m_host(host)
    , m_kernel(host->GetKernel())
    , m_selectionGuard(0)
{
    // Type 0 makes the root a container. It is registered before any other item and so takes UID
    // 0, which GetUIDByAddress and UpdateItemEventCount treat as no item.
    ItemParams params;
    InitItemParams(&params, 0);
    params.name = QStringLiteral("rootItem");
    m_root = new CItem(m_kernel, nullptr, &params, nullptr);
    AssignNewUID(m_root);

    // This object is also the model's edit state, so a drop in the tree marks the map as modified
    // here.
    m_treeModel = new CItemTreeModel(m_host, this, m_root);
    if (CItemsTreeView* view = m_host->GetTreeView()) {
        view->setModel(m_treeModel);
        view->expandAll();
        connect(view, &CItemsTreeView::activated, this,
                qOverload<const QModelIndex&>(&CItemsContainer::slotItemActivated));
        connect(view, &CItemsTreeView::itemsSelectionChanged, this, &CItemsContainer::slotItemsSelectionChanged);
        connect(view, &CItemsTreeView::customContextMenuRequested, this,
                &CItemsContainer::slotApparatureTreeViewContextMenu);
    }

    m_scene = new CScene(this, this, m_host->GetContextMenu(QStringLiteral("sceneContextMenu")));
    if (QGraphicsView* view = m_host->GetGraphicsView())
        view->setScene(m_scene);
    connect(m_scene, &CScene::itemDblClicked, this, qOverload<IItem*>(&CItemsContainer::slotItemActivated));
    connect(m_scene, &CScene::linkDblClicked, this, &CItemsContainer::slotLinkActivated);
    // The tree view and the scene report to the same slot; its fromScene argument tells them apart
    // and its guard stops one from echoing the other.
    connect(m_scene, &CScene::itemsSelectionChanged, this, &CItemsContainer::slotItemsSelectionChanged);

    // This only names the root's map as the shown one; nothing is drawn yet.
    m_shownContainer = m_treeModel->IndexOf(m_root);
}

CItemsContainer::~CItemsContainer()
{
    // The items go first, while the model and the scene still exist, because their removal takes
    // rows out of the one and pictures off the other. Their events are left unconfirmed.
    RemoveItemRecursive(m_root, false);
    m_root = nullptr;
    // The index still holds a pointer to the root just deleted, so it is cleared before the views
    // are detached.
    m_shownContainer = QModelIndex();
    if (CItemsTreeView* view = m_host->GetTreeView())
        view->setModel(nullptr);
    delete m_treeModel;
    if (QGraphicsView* view = m_host->GetGraphicsView())
        view->setScene(nullptr);
    delete m_scene;
}

IItem* CItemsContainer::GetRootItem()
{
    return m_root;
}

IScene* CItemsContainer::GetScene()
{
    return m_scene;
}

// Types other than 0 and 1 have no menu here and yield null.
QMenu* CItemsContainer::MenuOfType(int type) const
{
    if (type == 0)
        return m_host->GetContextMenu(QStringLiteral("containerContextMenu"));
    if (type == 1)
        return m_host->GetContextMenu(QStringLiteral("apparatContextMenu"));
    return nullptr;
}

// Called after the item dialog, which may have changed the type. An item of a type other than 0 or
// 1 keeps the menu it has.
void CItemsContainer::FollowTypeMenu(CItem* item)
{
    const int type = item->GetType();
    if (type == 0 || type == 1)
        item->SetContextMenu(MenuOfType(type));
}

// For items that already carry a UID, such as those of a restored map. An item registered earlier
// under the same UID loses its entry to the new one, which is why DestroyItem compares pointers
// before it removes an entry.
void CItemsContainer::RegisterItem(IItem* item)
{
    QMutexLocker lock(&m_registryMutex);
    m_registry.insert(item->GetUID(), item);
    m_addressesChanged = true;
}

void CItemsContainer::AssignNewUID(IItem* item)
{
    QMutexLocker lock(&m_registryMutex);
    // A counter set from outside may stand on a UID in use, or wrap past the end of the
    // range onto the root's UID 0: such UIDs are passed over.
    while (m_registry.contains(m_nextUID))
        ++m_nextUID;
    // With the counter at 5 and UIDs 5 and 6 in use, the item gets 7 and the counter ends at 8.
    // The UID must be set before the insertion, which reads it back as the key.
    static_cast<CItem*>(item)->SetUID(m_nextUID++);
    m_registry.insert(item->GetUID(), item);
    m_addressesChanged = true;
}

void CItemsContainer::CreateItem(IItem* parent, const ItemParams* params, bool newUID, bool show)
{
    if (!parent || !params)
        return;
    // Any type but 0 gets the device menu here, where MenuOfType alone would give none for an
    // unknown type.
    auto* item = new CItem(m_kernel, parent, params, MenuOfType(params->type == 0 ? 0 : 1));
    if (newUID)
        AssignNewUID(item);
    else
        RegisterItem(item);
    // The item is registered before its row appears, so a slot set off by the new row already
    // finds it by UID.
    m_treeModel->AddItem(parent, item);
    if (CItemsTreeView* view = m_host->GetTreeView())
        view->expand(m_treeModel->IndexOf(parent));
    if (!show)
        return;
    // A map being restored (its items created without showing them) keeps the map it
    // starts at and leaves no history behind.
    item->ShowOnScene(m_scene);
    // A new container directly below the root becomes the shown map; ShowContainer ignores a
    // device.
    if (parent == m_root)
        ShowContainer(item, false);
}

void CItemsContainer::AddItemInteractive()
{
    IItem* shown = GetShownContainer();
    if (!shown || !shown->IsContainer())
        return;
    ItemParams params;
    InitItemParams(&params, 1);
    params.position = GetViewCenter();
    // Until the dialog is accepted the item is held only here: a cancel destroys it before it has
    // used a UID, a registry entry or a row.
    auto item = std::make_unique<CItem>(m_kernel, shown, &params, MenuOfType(1));
    if (!m_host->ExecItemDialog(item.get()))
        return;
    FollowTypeMenu(item.get());
    // From here on the item belongs to the tree and is deleted by DestroyItem.
    CItem* added = item.release();
    AssignNewUID(added);
    m_treeModel->AddItem(shown, added);
    if (CItemsTreeView* view = m_host->GetTreeView())
        view->expand(m_treeModel->IndexOf(shown));
    // Placed once its picture and label are final, beside the items already around the centre.
    QGraphicsPixmapItem* picture = added->GetPictureItem();
    QGraphicsView* view = m_host->GetGraphicsView();
    const QRectF visible = view ? view->mapToScene(view->viewport()->rect()).boundingRect() : QRectF();
    // The free place is sought in scene coordinates, with the visible part of the map as a further
    // argument; without a view that rectangle is empty. ShowOnScene is then told not to place the
    // picture a second time.
    picture->setPos(FreePlace::Find(picture, m_scene, GetSceneBackgroundItem(), GetViewCenter(), visible));
    added->ShowOnScene(m_scene, false);
    if (shown == m_root)
        ShowContainer(added, false);
    SetModified();
}

// CreateItem does not mark the map as modified, since restoring a map is no change; adding an item
// to the shown map is, so it is marked here.
void CItemsContainer::AddItem(const ItemParams* params)
{
    IItem* shown = GetShownContainer();
    if (!shown || !params)
        return;
    CreateItem(shown, params, true, true);
    SetModified();
}

void CItemsContainer::CreateLinkFromRecords(IItem* a, IItem* b, const QString& name, int labelSegmentIndex,
                                            const QList<KnobRecord>* knobs, const QList<SegmentRecord>* segments)
{
    // Stored records are checked whole first: a set that does not fit builds nothing.
    if (!knobs || !segments || !CLink::RecordsFit(a, b, labelSegmentIndex, *knobs, *segments))
        return;
    // No pointer to the link is kept here: GetAllLinks finds links again through the items at
    // their ends. The map is not marked as modified, as the link comes from stored records.
    new CLink(this, a, b, name, labelSegmentIndex, *knobs, *segments,
              m_host->GetContextMenu(QStringLiteral("linkContextMenu")),
              m_host->GetContextMenu(QStringLiteral("knobContextMenu")));
}

void CItemsContainer::CreateLink(IItem* a, IItem* b, const QString& name, const LinkParams* params)
{
    // A link from an item to itself could not be stored and read back.
    if (!a || !b || a == b)
        return;
    QMenu* linkMenu = m_host->GetContextMenu(QStringLiteral("linkContextMenu"));
    QMenu* knobMenu = m_host->GetContextMenu(QStringLiteral("knobContextMenu"));
    // With parameters given the link is only built: putting it on the scene and marking the change
    // are left to the caller. Without them it gets the default look, is drawn at once and counts
    // as a change.
    if (params) {
        new CLink(this, a, b, params, name, linkMenu, knobMenu);
        return;
    }
    LinkParams defaults;
    InitLinkParams(&defaults);
    auto* link = new CLink(this, a, b, &defaults, QString(), linkMenu, knobMenu);
    link->AddToScene(m_scene);
    link->UpdateAll();
    SetModified();
}

bool CItemsContainer::HasSelection()
{
    // An item selected both on the scene and in the tree counts twice, which does no harm because
    // only zero or more matters.
    qsizetype count = m_scene->selectedItems().size();
    if (CItemsTreeView* view = m_host->GetTreeView()) {
        if (view->selectionModel())
            count += view->selectionModel()->selectedRows().size();
    }
    return count >= 1;
}

void CItemsContainer::DeleteSelected()
{
    if (CItemsTreeView* view = m_host->GetTreeView()) {
        // The selection is read anew after every removal, because removing a container also
        // destroys its children. If a container and its child are both selected, a list taken
        // beforehand would still hold the dead child.
        while (view->selectionModel() && !view->selectionModel()->selectedIndexes().isEmpty()) {
            const QModelIndex last = view->selectionModel()->selectedIndexes().constLast();
            RemoveItemRecursive(static_cast<IItem*>(last.internalPointer()), true);
        }
    }
    // The same holds on the scene: one deletion can destroy further selected graphics, such as the
    // other pieces of a link, so the loop drops its list and starts over. It ends with a pass that
    // finds neither a picture nor a piece of a link, so other selected graphics cannot keep it
    // going.
    bool removed = true;
    while (removed) {
        removed = false;
        const QList<QGraphicsItem*> selection = m_scene->selectedItems();
        for (QGraphicsItem* graphics : selection) {
            if (graphics->type() == GraphicsItemPicture) {
                RemoveItemRecursive(static_cast<MyGraphicsPixmapItem*>(graphics)->GetOwner(), true);
                removed = true;
                break;
            }
            if (ILink* link = OwnerLink(graphics)) {
                DeleteLink(link);
                removed = true;
                break;
            }
        }
    }
    // This comes after both loops, when the deleted items can no longer be found by UID.
    m_host->PurgeHistory();
}

void CItemsContainer::DeleteAll()
{
    // Everything goes: the map's graphics leave the scene at once, in the order the scene
    // holds them, instead of one by one as their items die.
    m_scene->RemoveItems(CShownMap::ItemsInOrder(LastShownContainer()));
    // The root is shown once all is gone, not first with the networks about to go.
    m_shownContainer = m_treeModel->IndexOf(m_root);
    // The root itself survives, so the tree model and the shown index keep a live item;
    // RemoveItemRecursive on the root would destroy it as well.
    RemoveAllBelowRoot(true);
    ShowCurrentContainer();
    // A new map: the earlier one's history names items that are gone, or, worse, items of
    // the next map that take the same UIDs.
    m_host->ClearHistory();
}

void CItemsContainer::RemoveAllBelowRoot(bool confirmEvents)
{
    // The tree view keeps an index of every expanded row up to date on each removal, at a
    // cost that grows with the rows' depth: when everything goes it starts afresh instead.
    m_treeModel->RemoveWithReset([this, confirmEvents] {
        // Child 0 is taken each time, as the next one moves up into its place. The loop ends
        // because RemoveItem unlinks the item from the root even during a reset.
        while (m_root->GetChildCount() > 0)
            RemoveSubtree(m_root->GetChild(0), confirmEvents);
    });
}

void CItemsContainer::InitItemParams(ItemParams* out, int type)
{
    const bool network = type == 0;
    out->type = type;
    out->name = network ? tr("Сеть") : tr("Устройство");
    out->description.clear();
    out->mapFile.clear();
    out->isContainer = network;
    out->reservedValue = network ? 150 : 200;
    // A placeholder until AssignNewUID gives the item its own.
    out->uid = 0;
    out->picturePath = network ? QStringLiteral(":/defaultSubnet.png") : QStringLiteral(":/defaultApparature.png");
    out->address = QHostAddress(network ? QStringLiteral("0.0.0.0") : QStringLiteral("192.168.0.1"));
    out->mac = QStringLiteral("00:00:00:00:00:00");
    out->telnetPort = 23;
    out->sshPort = 22;
    out->snmpPort = 161;
    out->catchTraps = true;
    out->readCommunity = QStringLiteral("public");
    out->writeCommunity = QStringLiteral("private");
    out->trapCommunity = QStringLiteral("trap");
    out->readVersion = ItemParams::SnmpV1;
    out->writeVersion = ItemParams::SnmpV1;
    out->contextEngineID.clear();
    out->contextName.clear();
    out->authProtocol = 0;
    out->privProtocol = 0;
    out->noAuthSecurityName.clear();
    out->authSecurityName.clear();
    out->authPassword.clear();
    out->privPassword.clear();
    out->pollType = network ? 0 : 1;
    out->pollPeriod = 10000;
    out->oids.clear();
}

void CItemsContainer::InitLinkParams(LinkParams* out)
{
    out->colour = QColor(Qt::black);
    out->width = 2;
    out->style = Qt::SolidLine;
    out->labelPosition = 0.5f;
}

void CItemsContainer::EditItem(IItem* item)
{
    if (!item)
        return;
    auto* edited = static_cast<CItem*>(item);
    // A cancelled dialog leaves the map unmarked and the shown map as it stands.
    if (!m_host->ExecItemDialog(edited))
        return;
    FollowTypeMenu(edited);
    SetModified();
    // The ping runs through the main window's action, found by its object name among the window's
    // direct children, and only the first match is triggered. With no window or no such action the
    // edit still stands and nothing is pinged, so a change of that object name has to be made here
    // too.
    if (QWidget* window = m_kernel->GetMainWindow()) {
        const QObjectList children = window->children();
        for (QObject* child : children) {
            auto* action = qobject_cast<QAction*>(child);
            if (action && action->objectName() == QLatin1String("Action_PingSelectedApparat")) {
                action->trigger();
                break;
            }
        }
    }
    ShowCurrentContainer();
}

void CItemsContainer::EditLink(ILink* link)
{
    if (link && m_host->ExecLinkDialog(link))
        SetModified();
}

void CItemsContainer::DeleteLink(ILink* link)
{
    // The deletion loops rely on the link's segments and knobs leaving the scene with it;
    // otherwise they would find the same link again on the next pass.
    delete static_cast<CLink*>(link);
    SetModified();
}

void CItemsContainer::DeleteSelectedLinks()
{
    // As in DeleteSelected, the list is dropped after each deletion, since several selected pieces
    // may belong to one link. Selected pictures are left alone.
    bool removed = true;
    while (removed) {
        removed = false;
        const QList<QGraphicsItem*> selection = m_scene->selectedItems();
        for (QGraphicsItem* graphics : selection) {
            if (ILink* link = OwnerLink(graphics)) {
                DeleteLink(link);
                removed = true;
                break;
            }
        }
    }
}

// The type number of the graphics item decides which cast is valid. Pictures, labels and other
// graphics belong to no link here and give null.
ILink* CItemsContainer::OwnerLink(QGraphicsItem* graphics)
{
    if (graphics->type() == GraphicsItemLinkSegment)
        return static_cast<LinkSegment*>(graphics)->GetOwner();
    if (graphics->type() == GraphicsItemKnob)
        return static_cast<CKnob*>(graphics)->GetOwner();
    return nullptr;
}

// The mutex covers the lookup only, so the pointer is not protected from a later DestroyItem.
// Other threads should use the calls below, which hold the mutex for as long as they use the item.
IItem* CItemsContainer::GetItemByUID(quint64 uid)
{
    QMutexLocker lock(&m_registryMutex);
    return m_registry.value(uid);
}

QString CItemsContainer::GetNameByUID(quint64 uid)
{
    // The mutex is held until the value has been read, so DestroyItem cannot delete the item in
    // between; the item's own lock is taken inside it, never the other way round. An unknown UID
    // gives an empty name.
    QMutexLocker lock(&m_registryMutex);
    IItem* item = m_registry.value(uid);
    return item ? item->GetName() : QString();
}

bool CItemsContainer::HasAddressByUID(quint64 uid)
{
    QMutexLocker lock(&m_registryMutex);
    IItem* item = m_registry.value(uid);
    return item && item->HasAddress();
}

QHostAddress CItemsContainer::GetAddressByUID(quint64 uid)
{
    QMutexLocker lock(&m_registryMutex);
    IItem* item = m_registry.value(uid);
    return item ? item->GetAddress() : QHostAddress(QHostAddress::AnyIPv4);
}

int CItemsContainer::GetTelnetPortByUID(quint64 uid)
{
    QMutexLocker lock(&m_registryMutex);
    IItem* item = m_registry.value(uid);
    // The fallback is the port that InitItemParams gives a new item.
    return item ? item->GetTelnetPort() : 23;
}

int CItemsContainer::GetSshPortByUID(quint64 uid)
{
    QMutexLocker lock(&m_registryMutex);
    IItem* item = m_registry.value(uid);
    return item ? item->GetSshPort() : 22;
}

bool CItemsContainer::GetCatchTrapsByUID(quint64 uid)
{
    QMutexLocker lock(&m_registryMutex);
    IItem* item = m_registry.value(uid);
    return item && item->GetCatchTraps();
}

void CItemsContainer::SetPropertyByUID(quint64 uid, const QString& key, const QVariant& value)
{
    QMutexLocker lock(&m_registryMutex);
    // A value for an unknown UID is dropped without notice; the item may have been deleted since
    // the caller learned its UID.
    if (IItem* item = m_registry.value(uid))
        item->SetProperty(key, value);
}

void CItemsContainer::GetPropertiesByUID(quint64 uid, QMap<QString, QVariant>* out)
{
    QMutexLocker lock(&m_registryMutex);
    // For an unknown UID the caller's map is left as it was.
    if (IItem* item = m_registry.value(uid))
        item->GetProperties(out);
}

bool CItemsContainer::GetItemParamsByUID(quint64 uid, ItemParams* out)
{
    QMutexLocker lock(&m_registryMutex);
    IItem* item = m_registry.value(uid);
    // The caller must check the result: on false, out has not been filled.
    if (!item)
        return false;
    item->GetParams(out);
    return true;
}

void CItemsContainer::GetAllLinks(QList<ILink*>* out)
{
    QMutexLocker lock(&m_registryMutex);
    out->clear();
    QList<ILink*> links;
    // Each link stands at both its ends: seen ones are looked up, not searched for.
    QSet<ILink*> seen;
    // A link between items 3 and 7 is taken at whichever end comes first and passed over at the
    // other. The set only answers whether a link was seen; the list keeps the order in which links
    // were found.
    for (IItem* item : std::as_const(m_registry)) {
        item->GetLinks(&links);
        for (ILink* link : std::as_const(links)) {
            if (!seen.contains(link)) {
                seen.insert(link);
                out->append(link);
            }
        }
    }
}

void CItemsContainer::GetAddressedUIDs(QList<quint64>* out)
{
    QMutexLocker lock(&m_registryMutex);
    out->clear();
    for (auto it = m_registry.cbegin(); it != m_registry.cend(); ++it) {
        if (it.value()->HasAddress())
            out->append(it.key());
    }
}

quint64 CItemsContainer::GetUIDByAddress(const QHostAddress& address)
{
    QMutexLocker lock(&m_registryMutex);
    // The address table is rebuilt at the first lookup after a change instead of at every change,
    // so a run of new items costs one rebuild. Registering, destroying and StoreItemEdit set the
    // flag; an address changed by another route would leave the table out of date.
    if (m_addressesChanged) {
        m_uidByAddress.clear();
        for (auto it = m_registry.cbegin(); it != m_registry.cend(); ++it) {
            if (!it.value()->HasAddress())
                continue;
            // A new entry starts at 0, meaning no UID yet. If items 9 and 4 share an address, the
            // entry ends at 4 whatever the order of the walk.
            quint64& lowest = m_uidByAddress[it.value()->GetAddress().toString()];
            if (lowest == 0 || it.key() < lowest)
                lowest = it.key();
        }
        m_addressesChanged = false;
    }
    // An address that no item has gives 0.
    return m_uidByAddress.value(address.toString());
}

void CItemsContainer::GetSelectedUIDs(QList<quint64>* out)
{
    out->clear();
    CItemsTreeView* view = m_host->GetTreeView();
    if (!view || !view->selectionModel())
        return;
    // The model has a single column, so each selected row contributes one index and its UID
    // appears once.
    const QModelIndexList indexes = view->selectionModel()->selectedIndexes();
    for (const QModelIndex& index : indexes) {
        if (auto* item = static_cast<IItem*>(index.internalPointer()))
            out->append(item->GetUID());
    }
}

void CItemsContainer::GetSelectedLinks(QList<ILink*>* out)
{
    out->clear();
    const QList<QGraphicsItem*> selection = m_scene->selectedItems();
    for (QGraphicsItem* graphics : selection) {
        ILink* link = OwnerLink(graphics);
        // A link with several selected segments or knobs is reported once.
        if (link && !out->contains(link))
            out->append(link);
    }
}

quint64 CItemsContainer::GetNextUID()
{
    return m_nextUID;
}

// Any value is accepted: AssignNewUID steps over UIDs that are in use.
void CItemsContainer::SetNextUID(quint64 uid)
{
    m_nextUID = uid;
}

QPointF CItemsContainer::GetViewCenter()
{
    QGraphicsView* view = m_host->GetGraphicsView();
    if (!view)
        return QPointF();
    return view->mapToScene(view->viewport()->rect().center());
}

void CItemsContainer::ClearSceneSelection()
{
    m_scene->ClearSelection();
}

void CItemsContainer::SetSceneMode(int mode)
{
    m_scene->SetMode(mode);
}

QGraphicsPixmapItem* CItemsContainer::GetSceneBackgroundItem()
{
    return m_scene ? m_scene->GetBackgroundItem() : nullptr;
}

void CItemsContainer::ShowCurrentContainer()
{
    IItem* shown = GetShownContainer();
    if (!shown)
        return;
    // Positions are saved before any graphics are taken off the scene below.
    CVirtualObject::SavePositions(m_scene);
    // The map shown again with nothing in it changed keeps its graphics on the scene; it
    // lets go of what taking them off would have let go of, the background included.
    const bool again = m_shownMap.IsUnchanged(shown) && !m_scene->HasTemporaryItems();
    if (again) {
        m_scene->ReleaseGrabs();
        m_scene->RemoveItems({m_scene->GetBackgroundItem()});
    } else {
        m_scene->RemoveItems(CShownMap::ItemsInOrder(LastShownContainer()));
        m_scene->RemoveAllItems();
    }
    // Qt rebuilds a scene's item index whenever its growing rectangle grows, which made
    // showing a map quadratic in its size: the pictures go onto a scene with a fixed
    // rectangle around them, which then grows again from what is shown. A map kept on the
    // scene gets that rectangle in its views only, where the pictures are scrolled into
    // view within it alike, and the scene keeps its index.
    QRectF bounds;
    // Each picture counts as a 1 by 1 rectangle at its position, because uniting with a null
    // QRectF adds nothing. Pictures at (0, 0) and (500, 200) give bounds of 501 by 201, which the
    // margin widens to run from -1000 to 1501 across and from -1000 to 1201 down.
    for (int row = 0; row < shown->GetChildCount(); ++row)
        bounds |= QRectF(shown->GetChild(row)->GetPictureItem()->pos(), QSizeF(1.0, 1.0));
    const QRectF showing = bounds.adjusted(-1000.0, -1000.0, 1000.0, 1000.0);
    if (again)
        m_scene->SetViewsSceneRect(showing);
    else
        m_scene->setSceneRect(showing);
    // The held updates are released further down; a return added in between would leave the views
    // held.
    const QList<QPointer<QWidget>> held = m_scene->HoldViewUpdates();
    // Everything that came back where it stood lies within the scene's rectangle already.
    QRectF placed;
    if (again) {
        m_shownMap.ShowAgain(shown, m_scene);
    } else {
        // The number of graphics is worked out before they are added, so that the scene can
        // prepare its index for them.
        m_scene->PrepareIndexFor(GraphicsItemCount(shown));
        m_shownMap.ShowOnEmptyScene(shown, m_scene, &placed);
    }
    placed |= CVirtualObject::PlaceOnScheme(shown, m_scene);
    // Links already standing there are not laid again by PlaceOnScheme.
    if (again) {
        CVirtualObject::RelayLinksTo(shown, m_scene);
        m_scene->SetViewsSceneRect(QRectF());
    } else {
        m_scene->FollowItems(placed);
    }
    CScene::ReleaseViewUpdates(held);
    m_scene->LoadBackground(shown->GetMapFile());
    // Recorded last, once the map stands complete, as the state that IsUnchanged compares with
    // next time.
    m_shownMap.Record(shown, again);
    m_host->SelectZoomEntry(shown->GetScale());
}

int CItemsContainer::GraphicsItemCount(IItem* container) const
{
    int count = 0;
    QList<ILink*> links;
    for (int row = 0; row < container->GetChildCount(); ++row) {
        // A picture, its label, and the pieces of its links, each link once: counted with
        // its end A unless that end stands on another map.
        IItem* child = container->GetChild(row);
        count += 2;
        child->GetLinks(&links);
        for (ILink* link : std::as_const(links)) {
            const auto* shownLink = static_cast<const CLink*>(link);
            // A link within this map is met at both ends but counted at A; one whose end A lies on
            // another map is counted at B. Two items joined by a link of 3 segments and 2 knobs
            // make 2 * 2 + 3 + 2 + 1 = 10.
            if (shownLink->GetEndItemA() == child || shownLink->GetEndItemA()->GetParent() != container)
                count += shownLink->GetSegmentCount() + int(shownLink->GetKnobs().size()) + 1;
        }
    }
    return count;
}

IItem* CItemsContainer::LastShownContainer()
{
    // The last map is remembered by UID, not by pointer, so one deleted in the meantime comes back
    // as null, provided its UID has not been given to another item.
    return m_shownMap.HasShown() ? GetItemByUID(m_shownMap.ShownUID()) : nullptr;
}

void CItemsContainer::SelectByUID(quint64 uid)
{
    if (IItem* item = GetItemByUID(uid))
        SelectItem(item);
}

// The limit is applied to the caller's variable too, so the caller sees the scale that was really
// used. Without a shown map it stays untouched.
void CItemsContainer::SetZoom(double* scale)
{
    IItem* shown = GetShownContainer();
    if (!shown || !scale)
        return;
    *scale = std::clamp(*scale, MinZoom, MaxZoom);
    StoreZoom(*scale);
}

void CItemsContainer::StoreZoom(double scale)
{
    // Callers must have checked that a container is shown. The scale is stored in that container,
    // so every map keeps its own zoom.
    GetShownContainer()->SetScale(scale);
    ApplyZoom();
}

void CItemsContainer::ApplyZoom()
{
    QGraphicsView* view = m_host->GetGraphicsView();
    IItem* shown = GetShownContainer();
    if (!view || !shown)
        return;
    const QTransform old = view->transform();
    // view->scale multiplies the present transform: going from 2 to 3 without the reset would give
    // 6. The old offset is put back before scaling, so it is not scaled itself.
    view->resetTransform();
    view->translate(old.dx(), old.dy());
    view->scale(shown->GetScale(), shown->GetScale());
    m_scene->SetViewScale(shown->GetScale());
    // The first zoom of a view makes this object; later calls find it among the view's direct
    // children and make no second one.
    if (!view->findChild<CFarViewPicture*>(QString(), Qt::FindDirectChildrenOnly))
        new CFarViewPicture(view, m_scene);
}

bool CItemsContainer::OnGuiThread(const std::function<void()>& call)
{
    // On the GUI thread the caller may go on. From any other thread the call is queued to run
    // there later and false is returned, upon which the caller must return at once; the queued
    // call enters the same method again and passes this test. Its arguments have to be captured by
    // value, as the first call is over by then.
    if (QThread::currentThread() == thread())
        return true;
    QMetaObject::invokeMethod(this, call, Qt::QueuedConnection);
    return false;
}

void CItemsContainer::UpdateItemEventCount(quint64 uid, int priority, bool active)
{
    if (uid == 0)
        return;
    // The picture is redrawn, which only the GUI thread may do.
    if (!OnGuiThread([this, uid, priority, active] { UpdateItemEventCount(uid, priority, active); }))
        return;
    // Looked up only now, on the GUI thread: an item deleted while the call was queued is simply
    // not found.
    QMutexLocker lock(&m_registryMutex);
    if (IItem* item = m_registry.value(uid))
        static_cast<CItem*>(item)->ChangeActiveEvents(priority, active);
}

void CItemsContainer::RefreshItemColours()
{
    if (!OnGuiThread([this] { RefreshItemColours(); }))
        return;
    QMutexLocker lock(&m_registryMutex);
    for (IItem* item : std::as_const(m_registry))
        static_cast<CItem*>(item)->RefreshStateColour();
}

void CItemsContainer::ItemEventChanged(quint64 uid, bool val)
{
    // Queued calls from one thread run in the order they were made, so additions and removals are
    // not swapped.
    if (!OnGuiThread([this, uid, val] { ItemEventChanged(uid, val); }))
        return;
    QMutexLocker lock(&m_registryMutex);
    if (IItem* item = m_registry.value(uid))
        item->ChangeUnconfirmedEvents(val);
}

IItemTreeModel* CItemsContainer::GetTreeModel()
{
    return m_treeModel;
}

void CItemsContainer::ZoomIn()
{
    // ZoomOut divides by the same step, so one step in and one out lead back to the earlier scale,
    // up to rounding, unless a limit cut one of them short.
    if (IItem* shown = GetShownContainer())
        StoreZoom(std::min(shown->GetScale() * ZoomStep, MaxZoom));
}

void CItemsContainer::ZoomOut()
{
    if (IItem* shown = GetShownContainer())
        StoreZoom(std::max(shown->GetScale() / ZoomStep, MinZoom));
}

void CItemsContainer::ZoomNormal()
{
    if (GetShownContainer())
        StoreZoom(1.0);
}

bool CItemsContainer::IsModified() const
{
    return m_modified;
}

void CItemsContainer::ClearModified()
{
    m_modified = false;
}

void CItemsContainer::SetModified()
{
    m_modified = true;
}

bool CItemsContainer::IsItemMoved() const
{
    return m_itemMoved;
}

void CItemsContainer::SetItemMoved(bool moved)
{
    m_itemMoved = moved;
}

IItem* CItemsContainer::GetShownContainer() const
{
    // Only the item pointer in the index is used, so it does no harm when rows shift and its row
    // number goes stale. The index must be changed before its item is deleted, as RemoveSubtree
    // does.
    return m_shownContainer.isValid() ? static_cast<IItem*>(m_shownContainer.internalPointer()) : nullptr;
}

CScene* CItemsContainer::GetMapScene() const
{
    return m_scene;
}

CItemTreeModel* CItemsContainer::GetItemTreeModel() const
{
    return m_treeModel;
}

void CItemsContainer::StoreItemEdit(const std::function<void()>& store)
{
    // The whole edit runs under the registry mutex, so a by-UID call from another thread sees the
    // item before or after it, not halfway. The address table is marked stale even if the edit
    // left the address alone.
    QMutexLocker lock(&m_registryMutex);
    store();
    m_addressesChanged = true;
}

QMutex* CItemsContainer::GetRegistryMutex() const
{
    return &m_registryMutex;
}

void CItemsContainer::ShowContainer(IItem* item, bool noHistory)
{
    // Opening the map already shown does nothing, so it neither lays the map out again nor adds a
    // second history entry. A caller that wants a redraw uses ShowCurrentContainer.
    if (!item || !item->IsContainer() || item == GetShownContainer())
        return;
    m_shownContainer = m_treeModel->IndexOf(item);
    if (!noHistory)
        m_host->PushHistory(item->GetUID());
    ShowCurrentContainer();
}

// With a null item this only clears the selection in the tree and on the scene, as
// slotItemActivated needs after opening a container.
void CItemsContainer::SelectItem(IItem* item)
{
    CItemsTreeView* view = m_host->GetTreeView();
    QItemSelectionModel* selection = view ? view->selectionModel() : nullptr;
    if (selection) {
        selection->clearCurrentIndex();
        selection->clearSelection();
    }
    m_scene->ClearSelection();
    if (item && selection)
        selection->setCurrentIndex(m_treeModel->IndexOf(item), QItemSelectionModel::ClearAndSelect);
}

void CItemsContainer::LocateItem(IItem* item)
{
    if (!item)
        return;
    // The item's own map has to be shown first, since the view can only centre on a picture that
    // is on its scene.
    ShowContainer(item->GetParent(), false);
    if (QGraphicsView* view = m_host->GetGraphicsView())
        view->centerOn(item->GetPictureItem());
    ScrollTreeTo(item);
}

void CItemsContainer::ScrollTreeTo(IItem* item)
{
    if (CItemsTreeView* view = m_host->GetTreeView())
        view->scrollTo(m_treeModel->IndexOf(item));
}

void CItemsContainer::RemoveItemRecursive(IItem* item, bool confirmEvents)
{
    if (!item)
        return;
    // The root has no parent to be unlinked from or to show instead, so it is destroyed on its own
    // after everything below it.
    if (item == m_root) {
        RemoveAllBelowRoot(confirmEvents);
        DestroyItem(m_root, confirmEvents);
        return;
    }
    RemoveSubtree(item, confirmEvents);
}

void CItemsContainer::RemoveSubtree(IItem* top, bool confirmEvents)
{
    // Collected before the tree changes; the list then serves both for taking pictures off the
    // scene and for deleting.
    const QList<IItem*> doomed = ChildrenFirst(top);
    // Removing the shown map one level after the other would show each parent in turn;
    // the one that stays is the subtree's parent.
    for (IItem* shown = GetShownContainer(); shown; shown = shown->GetParent()) {
        // The walk goes up from the shown map. With A holding B and B holding C, removing A while
        // C is shown meets A on the way and shows A's parent once. If the shown map lies
        // elsewhere, it stays.
        if (shown == top) {
            ShowContainer(top->GetParent(), false);
            break;
        }
    }
    // One row for the whole subtree.
    m_treeModel->RemoveItem(top);
    // Off the scene only now: the selection change of the row removal may
    // have shown the item's map again. The pictures must leave outside the
    // registry mutex, since a selected picture reports its deselection.
    for (IItem* item : doomed) {
        auto* removed = static_cast<CItem*>(item);
        QList<QGraphicsItem*> pictures{removed->GetPictureItem()};
        // FindVirtualObject is used because GetVirtualObject would make a copy just to have it
        // removed.
        if (CVirtualObject* copy = removed->FindVirtualObject())
            pictures.append(copy->GetPicture());
        for (QGraphicsItem* picture : std::as_const(pictures)) {
            if (QGraphicsScene* scene = picture->scene())
                scene->removeItem(picture);
        }
    }
    // Children come before their parents in the list, so no item is deleted while it still has
    // children pointing to it. The top one was unlinked with its row.
    for (IItem* item : doomed) {
        // Its earlier siblings are gone, so it is its parent's first child.
        if (item != top)
            item->GetParent()->RemoveChild(item);
        DestroyItem(item, confirmEvents);
    }
}

QList<IItem*> CItemsContainer::ChildrenFirst(IItem* top)
{
    // Without recursion: a map may be nested deeper than the stack allows.
    QList<IItem*> order;
    // Each entry is an item with the number of its next child to visit. For T holding A and B,
    // with C inside A, the result is C, A, B, T.
    QList<std::pair<IItem*, int>> path{{top, 0}};
    while (!path.isEmpty()) {
        auto& [item, next] = path.last();
        if (next < item->GetChildCount()) {
            // The counter must move on before the append, which may relocate the list and leave
            // item and next referring to freed memory.
            IItem* child = item->GetChild(next++);
            path.append({child, 0});
        } else {
            order.append(item);
            path.removeLast();
        }
    }
    return order;
}

void CItemsContainer::DestroyItem(IItem* item, bool confirmEvents)
{
    // Held until the item is deleted, so a by-UID call on another thread has either finished with
    // it or no longer finds it. The events are confirmed while the UID is still registered.
    QMutexLocker lock(&m_registryMutex);
    const quint64 uid = item->GetUID();
    if (confirmEvents)
        m_kernel->ConfirmAllApparatEvents(uid, false);
    // Another item may have taken the UID over in the registry.
    if (m_registry.value(uid) == item)
        m_registry.remove(uid);
    m_addressesChanged = true;
    delete static_cast<CItem*>(item);
    m_modified = true;
}

QList<IItem*> CItemsContainer::RegisteredItems()
{
    QMutexLocker lock(&m_registryMutex);
    // A copy, so callers can walk it without holding the mutex.
    return m_registry.values();
}

IItem* CItemsContainer::GetSingleSelectedItem()
{
    QList<quint64> uids;
    GetSelectedUIDs(&uids);
    // Null both when nothing is selected and when several items are.
    return uids.size() == 1 ? GetItemByUID(uids.first()) : nullptr;
}

QList<IItem*> CItemsContainer::GetLinkedItems(IItem* item)
{
    // The item itself stands first, so the check for repeats also skips its own end of each link.
    // Item 5 with two links to 7 and one to 9 gives 5, 7, 9.
    QList<IItem*> result{item};
    QList<ILink*> links;
    item->GetLinks(&links);
    for (ILink* link : std::as_const(links)) {
        qint64 endA = 0;
        qint64 endB = 0;
        link->GetEndUIDs(&endA, &endB);
        for (qint64 end : {endA, endB}) {
            IItem* linked = GetItemByUID(static_cast<quint64>(end));
            if (linked && !result.contains(linked))
                result.append(linked);
        }
    }
    return result;
}

void CItemsContainer::SetBoldItems(const QList<IItem*>& items)
{
    for (IItem* item : items)
        m_treeModel->SetBold(item, true);
}

void CItemsContainer::slotItemActivated(const QModelIndex& index)
{
    if (auto* item = index.isValid() ? static_cast<IItem*>(index.internalPointer()) : nullptr)
        slotItemActivated(item);
}

void CItemsContainer::slotItemActivated(IItem* item)
{
    if (!item)
        return;
    // A container is opened as the shown map and the selection is cleared; any other item opens
    // its dialog.
    if (item->IsContainer()) {
        ShowContainer(item, false);
        SelectItem(nullptr);
    } else {
        EditItem(item);
    }
}

void CItemsContainer::slotLinkActivated(ILink* link)
{
    EditLink(link);
}

void CItemsContainer::slotItemsSelectionChanged(QList<IItem*> selected, QList<IItem*> deselected,
                                                IItem* currentIndexItem, bool fromScene)
{
    // Changing the selection below makes the tree or the scene report again, and that nested call
    // stops here. The guard is released at the end, so a return added in between would leave the
    // two out of step for good.
    if (!m_selectionGuard.testAndSetOrdered(0, 1))
        return;
    CItemsTreeView* view = m_host->GetTreeView();
    QItemSelectionModel* selection = view ? view->selectionModel() : nullptr;
    // A change on the scene is copied row by row into the tree, which keeps tree selections of
    // items on other maps unless they are listed as deselected.
    if (fromScene) {
        if (selection) {
            for (IItem* item : std::as_const(deselected)) {
                const QModelIndex index = m_treeModel->IndexOf(item);
                if (selection->isSelected(index))
                    selection->select(index, QItemSelectionModel::Deselect);
            }
            for (IItem* item : std::as_const(selected)) {
                const QModelIndex index = m_treeModel->IndexOf(item);
                if (!selection->isSelected(index))
                    selection->select(index, QItemSelectionModel::Select);
            }
        }
    } else {
        // A change in the tree with a current item brings up that item's map first, so that its
        // picture is on the scene when the pictures are selected below.
        if (currentIndexItem) {
            LocateItem(currentIndexItem);
            m_scene->ClearSelection();
        } else {
            const QList<QGraphicsItem*> onScene = m_scene->selectedItems();
            for (QGraphicsItem* graphics : onScene) {
                if (graphics->type() == GraphicsItemPicture)
                    graphics->setSelected(false);
            }
        }
        if (selection) {
            const QModelIndexList indexes = selection->selectedIndexes();
            for (const QModelIndex& index : indexes) {
                auto* item = static_cast<IItem*>(index.internalPointer());
                QGraphicsPixmapItem* picture = item->GetPictureItem();
                // Items on other maps stay selected in the tree only, their pictures not being on
                // this scene.
                if (picture->scene() == m_scene && !picture->isSelected())
                    picture->setSelected(true);
            }
        }
    }
    // All bold marks are cleared first; then, if exactly one item is selected, it and the items
    // linked to it are marked.
    const QList<IItem*> all = RegisteredItems();
    for (IItem* item : all)
        m_treeModel->SetBold(item, false);
    if (IItem* single = GetSingleSelectedItem())
        SetBoldItems(GetLinkedItems(single));
    m_selectionGuard.storeRelease(0);
}

void CItemsContainer::slotApparatureTreeViewContextMenu(const QPoint& pos)
{
    CItemsTreeView* view = m_host->GetTreeView();
    if (!view)
        return;
    const QPoint global = view->viewport()->mapToGlobal(pos);
    const QModelIndex index = view->indexAt(pos);
    // Over a row the item shows its own menu; over empty space the tree's general menu is used, if
    // the host has one.
    if (auto* item = index.isValid() ? static_cast<IItem*>(index.internalPointer()) : nullptr) {
        item->ShowContextMenu(global);
    } else if (QMenu* menu = m_host->GetContextMenu(QStringLiteral("itemTreeContextMenu"))) {
        menu->exec(global);
    }
}
