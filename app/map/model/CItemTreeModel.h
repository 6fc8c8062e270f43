#pragma once

#include "IItemTreeModel.h"

#include <QAbstractItemModel>

#include <functional>

class IItem;
class IEditState;
class IItemsContainerHost;

// The item tree below the invisible root, with drag and drop of items
// between containers as "Quaxel/CItem".
class CItemTreeModel : public QAbstractItemModel, public IItemTreeModel
{
    Q_OBJECT

public:
    static const QString MimeType;

    CItemTreeModel(IItemsContainerHost* host, IEditState* editState, IItem* root, QObject* parent = nullptr);

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;
    Qt::DropActions supportedDropActions() const override;

    QModelIndex IndexOf(IItem* item) const;
    void AddItem(IItem* parent, IItem* child);
    void RemoveItem(IItem* item);
    // Runs `removal`, whose RemoveItem calls take rows out without a signal each: the views
    // start afresh once it is done instead of following every removal.
    void RemoveWithReset(const std::function<void()>& removal);
    void SetBold(IItem* item, bool bold);

private:
    IItem* ItemOf(const QModelIndex& index) const;
    // The index under which item's children are rows: invalid for the root.
    QModelIndex ParentIndexFor(IItem* item) const;

    IItemsContainerHost* m_host;
    IEditState* m_editState;
    IItem* m_root;
    bool m_resetting = false;
};
