#pragma once

#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointF>
#include <QString>
#include <QVariant>

class IItem;
class IItemTreeModel;
class ILink;
class IScene;
class QGraphicsPixmapItem;
struct ItemParams;
struct KnobRecord;
struct LinkParams;
struct SegmentRecord;

// Registry and manager of all map items. Plug-in modules call it through the
// table, so the order of the operations is fixed. The by-UID operations lock
// the registry and may be called from any thread; a UID that names no item
// gets a fixed default. List out-parameters are cleared before they are
// filled.
class IItemsContainer : public QObject
{
    Q_OBJECT

public:
    explicit IItemsContainer(QObject *parent = nullptr)
        : QObject(parent)
    {
    }

    virtual IItem *GetRootItem() = 0;
    // Null without a scene.
    virtual IScene *GetScene() = 0;
    // newUID: the item takes the next UID instead of params->uid.
    virtual void CreateItem(IItem *parent, const ItemParams *params, bool newUID, bool show) = 0;
    virtual void AddItemInteractive() = 0;
    // New item with a new UID on the shown map; nothing when none is shown.
    virtual void AddItem(const ItemParams *params) = 0;
    // Nothing unless a, b and both lists are given, there is a segment and
    // labelSegmentIndex names one of them.
    virtual void CreateLinkFromRecords(IItem *a, IItem *b, const QString &name, int labelSegmentIndex,
                                       const QList<KnobRecord> *knobs, const QList<SegmentRecord> *segments) = 0;
    // Without params: default pen, no name, placed on the scene and the map
    // marked modified.
    virtual void CreateLink(IItem *a, IItem *b, const QString &name, const LinkParams *params) = 0;
    virtual bool HasSelection() = 0;
    virtual void DeleteSelected() = 0;
    virtual void DeleteAll() = 0;
    // Every field but position.
    virtual void InitItemParams(ItemParams *out, int type) = 0;
    virtual void InitLinkParams(LinkParams *out) = 0;
    virtual void EditItem(IItem *item) = 0;
    virtual void EditLink(ILink *link) = 0;
    virtual void DeleteLink(ILink *link) = 0;
    virtual void DeleteSelectedLinks() = 0;
    virtual IItem *GetItemByUID(quint64 uid) = 0;
    // "" for an unknown UID.
    virtual QString GetNameByUID(quint64 uid) = 0;
    virtual bool HasAddressByUID(quint64 uid) = 0;
    // 0.0.0.0 for an unknown UID.
    virtual QHostAddress GetAddressByUID(quint64 uid) = 0;
    // 23 for an unknown UID.
    virtual int GetTelnetPortByUID(quint64 uid) = 0;
    // 22 for an unknown UID.
    virtual int GetSshPortByUID(quint64 uid) = 0;
    virtual bool GetCatchTrapsByUID(quint64 uid) = 0;
    virtual void SetPropertyByUID(quint64 uid, const QString &key, const QVariant &value) = 0;
    // *out untouched for an unknown UID.
    virtual void GetPropertiesByUID(quint64 uid, QMap<QString, QVariant> *out) = 0;
    // False, *out untouched, for an unknown UID.
    virtual bool GetItemParamsByUID(quint64 uid, ItemParams *out) = 0;
    // Each link once.
    virtual void GetAllLinks(QList<ILink *> *out) = 0;
    virtual void GetAddressedUIDs(QList<quint64> *out) = 0;
    // GUI thread only.
    virtual void GetSelectedUIDs(QList<quint64> *out) = 0;
    // GUI thread only.
    virtual void GetSelectedLinks(QList<ILink *> *out) = 0;
    virtual quint64 GetNextUID() = 0;
    virtual void SetNextUID(quint64 uid) = 0;
    // Centre of the map view in scene coordinates.
    virtual QPointF GetViewCenter() = 0;
    virtual void ClearSceneSelection() = 0;
    // A CSceneMode value.
    virtual void SetSceneMode(int mode) = 0;
    virtual QGraphicsPixmapItem *GetSceneBackgroundItem() = 0;
    virtual void ShowCurrentContainer() = 0;
    virtual void SelectByUID(quint64 uid) = 0;
    // *scale is clamped in place to 0.05..4.0.
    virtual void SetZoom(double *scale) = 0;
    virtual void UpdateItemEventCount(quint64 uid, int priority, bool active) = 0;
    virtual void RefreshItemColours() = 0;
    // Null without a model.
    virtual IItemTreeModel *GetTreeModel() = 0;
    virtual void ZoomIn() = 0;
    virtual void ZoomOut() = 0;
    virtual void ZoomNormal() = 0;
    // Added after the operations above so that their places in the table stay.
    // The lowest UID among the items whose address has this text; 0 when no item has it.
    // Any thread; looked up, not searched, so that it keeps up with a flood of traps.
    virtual quint64 GetUIDByAddress(const QHostAddress &address) = 0;

    ~IItemsContainer() override = default;

public slots:
    // An event of the device became unconfirmed (val true) or confirmed.
    virtual void ItemEventChanged(quint64 uid, bool val) = 0;
};
