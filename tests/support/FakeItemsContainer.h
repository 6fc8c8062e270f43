/*
 * Declares an items container held in memory, with a side for tests and a side for the code under
 * test. Tests put devices in through AddDevice or SetItem; the code under test reads them by UID
 * and writes back through SetPropertyByUID and UpdateItemEventCount, whose effects Properties and
 * CountUpdates return. One mutex guards that state, so these calls may come from several threads.
 * Scene, item and link calls answer null, empty or nothing, so code that needs a real item or link
 * cannot be driven with it.
 */
#pragma once

#include "IItemsContainer.h"
#include "ItemParams.h"

#include <QMutex>

// A registry of devices by UID for tests of the parts that reach the map only through
// the by-UID calls (SNMP service, modules). Everything about the scene does nothing.
// UID 0 is the invisible root item, as in the real container.
class FakeItemsContainer : public IItemsContainer
{
    Q_OBJECT
public:
    FakeItemsContainer();

    // Adds or replaces a device.
    void AddDevice(const ItemParams& params);
    // Adds or replaces a device with only a name and an address.
    void SetItem(quint64 uid, const QString& name, const QHostAddress& address = QHostAddress());
    // Forgets the device and its properties; count updates already logged for it stay.
    void RemoveDevice(quint64 uid);
    // Changes the trap settings in the record of UID 0, where GetCatchTrapsByUID(0) and
    // GetItemParamsByUID(0) find them.
    void SetRootTraps(bool catchTraps, const QString& trapCommunity);
    // A copy of what SetPropertyByUID stored for the device; empty for an unknown UID.
    QMap<QString, QVariant> Properties(quint64 uid);

    IItem* GetRootItem() override { return nullptr; }
    IScene* GetScene() override { return nullptr; }
    // The item and record pointers are ignored: nothing is stored or deleted, so ownership stays
    // with the caller.
    void CreateItem(IItem*, const ItemParams*, bool, bool) override {}
    void AddItemInteractive() override {}
    void AddItem(const ItemParams*) override {}
    void CreateLinkFromRecords(IItem*, IItem*, const QString&, int, const QList<KnobRecord>*,
                               const QList<SegmentRecord>*) override
    {
    }
    void CreateLink(IItem*, IItem*, const QString&, const LinkParams*) override {}
    bool HasSelection() override { return false; }
    void DeleteSelected() override {}
    void DeleteAll() override {}
    void InitItemParams(ItemParams*, int) override {}
    void InitLinkParams(LinkParams*) override {}
    void EditItem(IItem*) override {}
    void EditLink(ILink*) override {}
    void DeleteLink(ILink*) override {}
    void DeleteSelectedLinks() override {}
    // Null even for a UID that is in the device map, since devices here are plain records without
    // items.
    IItem* GetItemByUID(quint64) override { return nullptr; }
    QString GetNameByUID(quint64 uid) override;
    bool HasAddressByUID(quint64 uid) override;
    QHostAddress GetAddressByUID(quint64 uid) override;
    int GetTelnetPortByUID(quint64 uid) override;
    int GetSshPortByUID(quint64 uid) override;
    bool GetCatchTrapsByUID(quint64 uid) override;
    void SetPropertyByUID(quint64 uid, const QString& key, const QVariant& value) override;
    void GetPropertiesByUID(quint64 uid, QMap<QString, QVariant>* out) override;
    bool GetItemParamsByUID(quint64 uid, ItemParams* out) override;
    // Clears the list rather than leaving it alone, so a caller's old entries do not pass for
    // links.
    void GetAllLinks(QList<ILink*>* out) override { out->clear(); }
    void GetAddressedUIDs(QList<quint64>* out) override;
    quint64 GetUIDByAddress(const QHostAddress& address) override;
    // Reads the public list without the mutex, so a test should set it before other threads start
    // asking.
    void GetSelectedUIDs(QList<quint64>* out) override { *out = selected; }
    void GetSelectedLinks(QList<ILink*>* out) override { out->clear(); }
    // The same number on every call: UIDs taken from here are not distinct, and SetNextUID does
    // not change it.
    quint64 GetNextUID() override { return 1; }
    void SetNextUID(quint64) override {}
    QPointF GetViewCenter() override { return {}; }
    void ClearSceneSelection() override {}
    void SetSceneMode(int) override {}
    QGraphicsPixmapItem* GetSceneBackgroundItem() override { return nullptr; }
    void ShowCurrentContainer() override {}
    void SelectByUID(quint64) override {}
    void SetZoom(double*) override {}
    void UpdateItemEventCount(quint64 uid, int priority, bool active) override;
    void RefreshItemColours() override {}
    IItemTreeModel* GetTreeModel() override { return nullptr; }
    void ZoomIn() override {}
    void ZoomOut() override {}
    void ZoomNormal() override {}

    // One UpdateItemEventCount call with its arguments as received; no running count is kept.
    struct CountUpdate
    {
        quint64 uid;
        int priority;
        bool active;
    };
    QList<CountUpdate> CountUpdates();

    // What GetSelectedUIDs answers; nothing is selected at first.
    QList<quint64> selected;

public slots:
    void ItemEventChanged(quint64, bool) override {}

private:
    // Guards the two maps and the update log below, but not the selection.
    QMutex m_mutex;
    QMap<quint64, ItemParams> m_devices;
    // Kept apart from the device records, so replacing a device does not clear its properties.
    QMap<quint64, QMap<QString, QVariant>> m_properties;
    QList<CountUpdate> m_countUpdates;
};
