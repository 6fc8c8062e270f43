#pragma once

#include <QAbstractItemModel>

class IKernel;
class MibTrapCollector;
class OidTreeNode;

// The loaded MIB as a read-only tree of OIDs below one root, built completely on
// construction. Rows can be dragged out as their OIDs.
class COidTreeModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    // The collector is called for every node while the tree is built, and never after.
    COidTreeModel(IKernel* kernel, const QString& rootOid, MibTrapCollector* collector);
    ~COidTreeModel() override;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDropActions() const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // "" for an invalid index.
    QString OidOfIndex(const QModelIndex& index) const;
    // The top-level node and all its descendants, counted afresh.
    int GetNodeCount() const;

private:
    static OidTreeNode* NodeOf(const QModelIndex& index);

    IKernel* m_kernel;
    OidTreeNode* m_root;
};
