#pragma once

#include "IItemsContainer.h"

#include <QMutex>

// An items container for tests that need only the by-UID lookups: names and addresses are
// set per UID, everything else answers with the interface's defaults for an unknown UID.
// The by-UID operations are safe from any thread.
class FakeItemsContainer : public IItemsContainer
{
    Q_OBJECT
public:
    void SetItem(quint64 uid, const QString& name, const QHostAddress& address = QHostAddress());

    IItem* GetRootItem() override { return nullptr; }
    IScene* GetScene() override { return nullptr; }
    void CreateItem(IItem*, const ItemParams*, bool, bool) override {}
    void AddItemInteractive() override {}
    void AddItem(const ItemParams*) override {}
    void CreateLinkFromRecords(IItem*, IItem*, const QString&, int, const QList<KnobRecord>*,
                               const QList<SegmentRecord>*) override {}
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
    IItem* GetItemByUID(quint64) override { return nullptr; }
    QString GetNameByUID(quint64 uid) override;
    bool HasAddressByUID(quint64 uid) override;
    QHostAddress GetAddressByUID(quint64 uid) override;
    int GetTelnetPortByUID(quint64) override { return 23; }
    int GetSshPortByUID(quint64) override { return 22; }
    bool GetCatchTrapsByUID(quint64) override { return false; }
    void SetPropertyByUID(quint64, const QString&, const QVariant&) override {}
    void GetPropertiesByUID(quint64, QMap<QString, QVariant>*) override {}
    bool GetItemParamsByUID(quint64, ItemParams*) override { return false; }
    void GetAllLinks(QList<ILink*>* out) override { out->clear(); }
    void GetAddressedUIDs(QList<quint64>* out) override { out->clear(); }
    void GetSelectedUIDs(QList<quint64>*) override {}
    void GetSelectedLinks(QList<ILink*>* out) override { out->clear(); }
    quint64 GetNextUID() override { return 1; }
    void SetNextUID(quint64) override {}
    QPointF GetViewCenter() override { return {}; }
    void ClearSceneSelection() override {}
    void SetSceneMode(int) override {}
    QGraphicsPixmapItem* GetSceneBackgroundItem() override { return nullptr; }
    void ShowCurrentContainer() override {}
    void SelectByUID(quint64) override {}
    void SetZoom(double*) override {}
    void UpdateItemEventCount(quint64, int, bool) override {}
    void RefreshItemColours() override {}
    IItemTreeModel* GetTreeModel() override { return nullptr; }
    void ZoomIn() override {}
    void ZoomOut() override {}
    void ZoomNormal() override {}

public slots:
    void ItemEventChanged(quint64, bool) override {}

private:
    struct Item
    {
        QString name;
        QHostAddress address;
    };
    mutable QMutex m_mutex;
    QMap<quint64, Item> m_items;
};
