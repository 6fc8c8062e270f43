#pragma once

#include <QAbstractItemModel>

class CSMIData;
class IKernel;
class MibTrapCollector;
class OidTreeNode;

// The loaded MIB as a read-only tree of OIDs below one root. A node's rows are made
// when a view first shows them (fetchMore), so that building the model costs little
// however large the MIB. Rows can be dragged out as their OIDs.
class COidTreeModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    // The collector is given the notifications below the root, and the root, on
    // construction, and never after.
    COidTreeModel(IKernel* kernel, const QString& rootOid, MibTrapCollector* collector);
    ~COidTreeModel() override;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDropActions() const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // "" for an invalid index.
    QString OidOfIndex(const QModelIndex& index) const;
    // The top-level node and all its descendants, shown or not, as the database had them
    // on construction.
    int GetNodeCount() const;

private:
    static OidTreeNode* NodeOf(const QModelIndex& index);
    CSMIData* Database() const;

    IKernel* m_kernel;
    OidTreeNode* m_root;
    int m_nodeCount;
};
