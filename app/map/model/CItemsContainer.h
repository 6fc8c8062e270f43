#pragma once

#include "CShownMap.h"
#include "IEditState.h"
#include "IItem.h"
#include "IItemStore.h"
#include "IItemsContainer.h"
#include "ILink.h"

#include <QAtomicInt>
#include <QHash>
#include <QModelIndex>
#include <QMutex>

#include <functional>

class CItem;
class CItemTreeModel;
class CScene;
class IItemsContainerHost;
class IKernel;
class QGraphicsItem;
class QMenu;

// The registry and manager of all map items: UIDs, creation, editing and
// deletion, the shown container, zoom, and the selection kept in step
// between the item tree and the map.
class CItemsContainer : public IItemsContainer, public IItemStore, public IEditState
{
    Q_OBJECT

public:
    static constexpr double MinZoom = 0.05;
    static constexpr double MaxZoom = 4.0;
    static constexpr double ZoomStep = 1.25;

    explicit CItemsContainer(IItemsContainerHost* host, QObject* parent = nullptr);
    ~CItemsContainer() override;

    IItem* GetRootItem() override;
    IScene* GetScene() override;
    void CreateItem(IItem* parent, const ItemParams* params, bool newUID, bool show) override;
    void AddItemInteractive() override;
    void AddItem(const ItemParams* params) override;
    void CreateLinkFromRecords(IItem* a, IItem* b, const QString& name, int labelSegmentIndex,
                               const QList<KnobRecord>* knobs, const QList<SegmentRecord>* segments) override;
    void CreateLink(IItem* a, IItem* b, const QString& name, const LinkParams* params) override;
    bool HasSelection() override;
    void DeleteSelected() override;
    void DeleteAll() override;
    void InitItemParams(ItemParams* out, int type) override;
    void InitLinkParams(LinkParams* out) override;
    void EditItem(IItem* item) override;
    void EditLink(ILink* link) override;
    void DeleteLink(ILink* link) override;
    void DeleteSelectedLinks() override;
    IItem* GetItemByUID(quint64 uid) override;
    QString GetNameByUID(quint64 uid) override;
    bool HasAddressByUID(quint64 uid) override;
    QHostAddress GetAddressByUID(quint64 uid) override;
    int GetTelnetPortByUID(quint64 uid) override;
    int GetSshPortByUID(quint64 uid) override;
    bool GetCatchTrapsByUID(quint64 uid) override;
    void SetPropertyByUID(quint64 uid, const QString& key, const QVariant& value) override;
    void GetPropertiesByUID(quint64 uid, QMap<QString, QVariant>* out) override;
    bool GetItemParamsByUID(quint64 uid, ItemParams* out) override;
    void GetAllLinks(QList<ILink*>* out) override;
    void GetAddressedUIDs(QList<quint64>* out) override;
    quint64 GetUIDByAddress(const QHostAddress& address) override;
    void GetSelectedUIDs(QList<quint64>* out) override;
    void GetSelectedLinks(QList<ILink*>* out) override;
    quint64 GetNextUID() override;
    void SetNextUID(quint64 uid) override;
    QPointF GetViewCenter() override;
    void ClearSceneSelection() override;
    void SetSceneMode(int mode) override;
    QGraphicsPixmapItem* GetSceneBackgroundItem() override;
    void ShowCurrentContainer() override;
    void SelectByUID(quint64 uid) override;
    void SetZoom(double* scale) override;
    void UpdateItemEventCount(quint64 uid, int priority, bool active) override;
    void RefreshItemColours() override;
    IItemTreeModel* GetTreeModel() override;
    void ZoomIn() override;
    void ZoomOut() override;
    void ZoomNormal() override;

    bool IsModified() const;
    void ClearModified();
    void SetModified() override;
    bool IsItemMoved() const override;
    void SetItemMoved(bool moved) override;
    void ShowContainer(IItem* item, bool noHistory);
    void SelectItem(IItem* item);
    void LocateItem(IItem* item);
    void ScrollTreeTo(IItem* item);
    void RemoveItemRecursive(IItem* item, bool confirmEvents);
    IItem* GetShownContainer() const;
    CScene* GetMapScene() const;
    CItemTreeModel* GetItemTreeModel() const;
    void StoreItemEdit(const std::function<void()>& store) override;
    // The lock of the registry, under which the by-UID operations and item edits run.
    QMutex* GetRegistryMutex() const;

public slots:
    void slotItemActivated(const QModelIndex& index);
    void slotItemActivated(IItem* item);
    void slotLinkActivated(ILink* link);
    void slotItemsSelectionChanged(QList<IItem*> selected, QList<IItem*> deselected, IItem* currentIndexItem,
                                   bool fromScene);
    void slotApparatureTreeViewContextMenu(const QPoint& pos);
    void ItemEventChanged(quint64 uid, bool val) override;

private:
    void RegisterItem(IItem* item);
    void AssignNewUID(IItem* item);
    // Takes the item and everything below it out of the tree, off the scene and out of the
    // registry, and destroys them; linear in the subtree's size.
    void RemoveSubtree(IItem* top, bool confirmEvents);
    void RemoveAllBelowRoot(bool confirmEvents);
    // The item and its descendants, every child before its parent, siblings in row order.
    static QList<IItem*> ChildrenFirst(IItem* top);
    // Unregisters and destroys one item whose children are gone.
    void DestroyItem(IItem* item, bool confirmEvents);
    void ApplyZoom();
    void StoreZoom(double scale);
    // The menu of an item of that type; null for a type other than 0 and 1.
    QMenu* MenuOfType(int type) const;
    void FollowTypeMenu(CItem* item);
    IItem* GetSingleSelectedItem();
    QList<IItem*> GetLinkedItems(IItem* item);
    void SetBoldItems(const QList<IItem*>& items);
    QList<IItem*> RegisteredItems();
    // The link of a segment or bend point; null for any other graphics item.
    static ILink* OwnerLink(QGraphicsItem* graphics);
    // True on the GUI thread; elsewhere the call is posted there.
    bool OnGuiThread(const std::function<void()>& call);
    // The graphics items showing container puts on the scene, roughly.
    int GraphicsItemCount(IItem* container) const;
    // The container whose map the scene shows, or showed last; null when none or gone.
    IItem* LastShownContainer();

    IItemsContainerHost* m_host;
    IKernel* m_kernel;
    IItem* m_root = nullptr;
    CItemTreeModel* m_treeModel = nullptr;
    CScene* m_scene = nullptr;
    QModelIndex m_shownContainer;
    quint64 m_nextUID = 0;
    QHash<quint64, IItem*> m_registry;
    // The lowest UID by address text, built again after the registry or an address
    // changed (addresses change only through StoreItemEdit). Under the registry mutex.
    QHash<QString, quint64> m_uidByAddress;
    bool m_addressesChanged = true;
    bool m_modified = false;
    mutable QMutex m_registryMutex;
    QAtomicInt m_selectionGuard;
    bool m_itemMoved = false;
    CShownMap m_shownMap;
};
