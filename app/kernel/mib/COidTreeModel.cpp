/*
 * Answers Qt's model calls from OidTreeNode objects, whose addresses travel in the internal
 * pointer of each QModelIndex. The constructor makes two levels, a hidden root and the top-level
 * node; deeper rows come when fetchMore() asks CSMIData for a node's children. Display texts are
 * not stored: data() looks the name up by OID at each call. A node's children are set once and not
 * refreshed here, so they stay as the database had them at that moment.
 */
#include "COidTreeModel.h"

#include "CSMIData.h"
#include "IKernel.h"
#include "ISMIData.h"
#include "MibNodeInfo.h"
#include "MibTrapCollector.h"
#include "MibTreeChild.h"
#include "MibTreeEntry.h"
#include "OidTreeNode.h"

#include <QDataStream>
#include <QMimeData>

namespace {

const QString DragType = QStringLiteral("text/plain");

} // namespace

COidTreeModel::COidTreeModel(IKernel* kernel, const QString& rootOid, MibTrapCollector* collector)
    : m_kernel(kernel)
    , m_root(new OidTreeNode(rootOid, true, nullptr, 0))
    , m_nodeCount(1)
{
    CSMIData* mib = Database();
    // The count starts at 1 for the top-level node: with 5 nodes below it becomes 6, and a count
    // above 1 tells that the node can be expanded.
    if (mib)
        m_nodeCount += mib->CountBelow(rootOid);
    // The hidden root's one child is the top-level node, with the same OID.
    m_root->SetChildren({{rootOid, m_nodeCount > 1}});
    if (!collector)
        return;
    QList<MibTreeEntry> notifications;
    if (mib)
        mib->GetNotifications(rootOid, &notifications);
    for (const MibTreeEntry& entry : std::as_const(notifications))
        collector->AddEntry(entry);
    collector->AddOid(rootOid);
}

COidTreeModel::~COidTreeModel()
{
    delete m_root;
}

OidTreeNode* COidTreeModel::NodeOf(const QModelIndex& index)
{
    return index.isValid() ? static_cast<OidTreeNode*>(index.internalPointer()) : nullptr;
}

QModelIndex COidTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    if (!hasIndex(row, column, parent))
        return QModelIndex();
    const OidTreeNode* node = parent.isValid() ? NodeOf(parent) : m_root;
    if (!node || row >= node->Children().size())
        return QModelIndex();
    return createIndex(row, column, node->Children().at(row));
}

QModelIndex COidTreeModel::parent(const QModelIndex& index) const
{
    const OidTreeNode* node = NodeOf(index);
    // The hidden root has no index of its own, so the top-level node must report an invalid
    // parent.
    if (!node || !node->Parent() || node->Parent() == m_root)
        return QModelIndex();
    OidTreeNode* parentNode = node->Parent();
    return createIndex(parentNode->Row(), 0, parentNode);
}

int COidTreeModel::rowCount(const QModelIndex& parent) const
{
    if (parent.column() > 0)
        return 0;
    const OidTreeNode* node = parent.isValid() ? NodeOf(parent) : m_root;
    return node ? static_cast<int>(node->Children().size()) : 0;
}

bool COidTreeModel::hasChildren(const QModelIndex& parent) const
{
    if (parent.column() > 0)
        return false;
    const OidTreeNode* node = parent.isValid() ? NodeOf(parent) : m_root;
    // Can be true while rowCount() is still 0: the view then offers to expand the node and calls
    // fetchMore().
    return node && node->HasChildren();
}

bool COidTreeModel::canFetchMore(const QModelIndex& parent) const
{
    // An invalid index gives no node here, so the hidden root, filled by the constructor, is never
    // fetched.
    const OidTreeNode* node = NodeOf(parent);
    return node && parent.column() == 0 && !node->IsFetched() && node->HasChildren();
}

void COidTreeModel::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent))
        return;
    OidTreeNode* node = NodeOf(parent);
    QList<MibTreeChild> children;
    if (CSMIData* mib = Database())
        mib->GetChildren(node->Oid(), &children);
    // An empty list must not reach beginInsertRows(), whose last row would be -1; the node is
    // still told that it has no children.
    if (children.isEmpty()) {
        node->SetChildren({});
        return;
    }
    beginInsertRows(parent, 0, static_cast<int>(children.size()) - 1);
    node->SetChildren(children);
    endInsertRows();
}

int COidTreeModel::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant COidTreeModel::data(const QModelIndex& index, int role) const
{
    const OidTreeNode* node = NodeOf(index);
    if (!node || role != Qt::DisplayRole || index.column() != 0)
        return QVariant();
    MibNodeInfo info;
    // The result reads like "sysDescr (1.3.6.1.2.1.1.1)".
    m_kernel->GetSMIData()->GetNodeInfo(node->Oid(), &info);
    return QString(info.name + QStringLiteral(" (") + node->Oid() + u')');
}

QVariant COidTreeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section == 0)
        return QString(QLatin1String(""));
    return QVariant();
}

QStringList COidTreeModel::mimeTypes() const
{
    return {DragType};
}

QMimeData* COidTreeModel::mimeData(const QModelIndexList& indexes) const
{
    // The payload is a run of QDataStream strings, one for each dragged node, so a receiver has to
    // read it with QDataStream in spite of the text type.
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    for (const QModelIndex& index : indexes) {
        if (const OidTreeNode* node = NodeOf(index))
            stream << node->Oid();
    }
    auto* mime = new QMimeData;
    mime->setData(DragType, bytes);
    return mime;
}

Qt::DropActions COidTreeModel::supportedDropActions() const
{
    return Qt::CopyAction | Qt::MoveAction;
}

Qt::ItemFlags COidTreeModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;
}

QString COidTreeModel::OidOfIndex(const QModelIndex& index) const
{
    const OidTreeNode* node = NodeOf(index);
    return node ? node->Oid() : QString();
}

int COidTreeModel::GetNodeCount() const
{
    return m_nodeCount;
}

CSMIData* COidTreeModel::Database() const
{
    // Null when the kernel's object is not a CSMIData, so callers test the result.
    return qobject_cast<CSMIData*>(m_kernel->GetSMIData());
}
