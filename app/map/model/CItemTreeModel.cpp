/*
 * Presents the tree of map items to Qt's views as a single column below a root that has no row of
 * its own. Each index carries its item pointer, so a lookup goes straight from index to item,
 * while parents and row numbers are read from the items. AddItem and RemoveItem change the
 * structure between Qt's begin and end calls, or inside one model reset, so that the views'
 * indexes stay right. A drag writes item UIDs as bytes; the drop reads them back, checks them and
 * moves each item by a remove and an add.
 */
#include "CItemTreeModel.h"

#include "CItem.h"
#include "IEditState.h"
#include "IItemsContainer.h"
#include "IItemsContainerHost.h"
#include "IKernel.h"
#include "UserRole.h"

#include <QDataStream>
#include <QFont>
#include <QMimeData>

const QString CItemTreeModel::MimeType = QStringLiteral("Quaxel/CItem");

CItemTreeModel::CItemTreeModel(IItemsContainerHost* host, IEditState* editState, IItem* root, QObject* parent)
    : QAbstractItemModel(parent)
    , m_host(host)
    , m_editState(editState)
    , m_root(root)
{
}

IItem* CItemTreeModel::ItemOf(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<IItem*>(index.internalPointer()) : nullptr;
}

// IndexOf makes no exception for the root, so row signals for top-level items have to take their
// parent index from here.
QModelIndex CItemTreeModel::ParentIndexFor(IItem* item) const
{
    return item == m_root ? QModelIndex() : IndexOf(item);
}

QModelIndex CItemTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    // hasIndex compares with rowCount and columnCount, so GetChild is asked only for rows that
    // exist.
    if (!hasIndex(row, column, parent))
        return QModelIndex();
    IItem* parentItem = parent.isValid() ? ItemOf(parent) : m_root;
    IItem* child = parentItem->GetChild(row);
    return child ? createIndex(row, column, child) : QModelIndex();
}

QModelIndex CItemTreeModel::parent(const QModelIndex& index) const
{
    IItem* item = ItemOf(index);
    if (!item)
        return QModelIndex();
    IItem* parentItem = item->GetParent();
    if (!parentItem || parentItem == m_root)
        return QModelIndex();
    // The parent's index is given in column 0, the only column under which rowCount reports
    // children.
    return createIndex(parentItem->GetRow(), 0, parentItem);
}

int CItemTreeModel::rowCount(const QModelIndex& parent) const
{
    if (parent.column() > 0)
        return 0;
    IItem* parentItem = parent.isValid() ? ItemOf(parent) : m_root;
    return parentItem->GetChildCount();
}

int CItemTreeModel::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant CItemTreeModel::data(const QModelIndex& index, int role) const
{
    auto* item = static_cast<CItem*>(ItemOf(index));
    if (!item)
        return QVariant();
    if (role == Qt::FontRole) {
        QFont font;
        font.setBold(item->IsBold());
        return font;
    }
    if (index.column() != 0)
        return QVariant();
    if (role == Qt::DisplayRole)
        return item->GetName();
    // The picture is stretched to a 16 by 16 square, so an oblong one loses its proportions.
    if (role == Qt::DecorationRole)
        return item->LoadPicture().scaled(16, 16, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return QVariant();
}

QVariant CItemTreeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section == 0 && role == Qt::DisplayRole)
        return tr("Данные");
    return QVariant();
}

Qt::ItemFlags CItemTreeModel::flags(const QModelIndex& index) const
{
    IItem* item = ItemOf(index);
    if (!item)
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;
    IKernel* kernel = m_host ? m_host->GetKernel() : nullptr;
    // Roles are compared by rank: the senior operator and those above may rearrange the tree.
    // Without a host or kernel nobody may.
    if (kernel && kernel->GetUserRole() >= UserRoleSeniorOperator)
        result |= Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    // A container directly below the root stays where it is but still takes drops; one nested
    // deeper can be dragged.
    if (item->IsContainer() && item->GetParent() == m_root)
        result &= ~Qt::ItemIsDragEnabled;
    if (!item->IsContainer())
        result &= ~Qt::ItemIsDropEnabled;
    return result;
}

QStringList CItemTreeModel::mimeTypes() const
{
    return {MimeType};
}

QMimeData* CItemTreeModel::mimeData(const QModelIndexList& indexes) const
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    // UIDs are written back to back with no count in front, 8 bytes each: three items make 24
    // bytes. dropMimeData relies on this layout.
    for (const QModelIndex& index : indexes) {
        if (IItem* item = ItemOf(index))
            stream << static_cast<qint64>(item->GetUID());
    }
    auto* data = new QMimeData;
    data->setData(MimeType, bytes);
    return data;
}

bool CItemTreeModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                                  const QModelIndex& parent)
{
    if (!data->hasFormat(MimeType))
        return false;
    if (action == Qt::IgnoreAction)
        return true;
    // Qt passes -1 for both when the drop lands on an item, and real numbers when it lands between
    // rows. Only the former is taken, since AddItem appends and could not honour a position.
    if (row >= 0 || column >= 0)
        return false;
    IItem* target = ItemOf(parent);
    IKernel* kernel = m_host ? m_host->GetKernel() : nullptr;
    IItemsContainer* container = kernel ? kernel->GetItemsContainer() : nullptr;
    if (!target || !container)
        return false;

    // The data may come from another process: every UID must be whole and
    // name an item before anything moves.
    const QByteArray bytes = data->data(MimeType);
    // For example, 20 bytes leave a remainder of 4 and are refused.
    if (bytes.size() % static_cast<int>(sizeof(qint64)) != 0)
        return false;
    QList<IItem*> dragged;
    QDataStream stream(bytes);
    while (!stream.atEnd()) {
        qint64 uid = 0;
        stream >> uid;
        IItem* item = container->GetItemByUID(static_cast<quint64>(uid));
        if (!item)
            return false;
        dragged.append(item);
    }

    bool moved = false;
    bool accepted = true;
    for (IItem* item : std::as_const(dragged)) {
        // An item may not go into itself, into the parent it already has, or into its own
        // descendant, which would cut a loop off from the root. The test runs just before each
        // move because earlier moves change parents; a UID listed twice is refused the second
        // time, its parent being the target by then.
        bool refused = item == target || item->GetParent() == target;
        for (IItem* up = target->GetParent(); up && !refused; up = up->GetParent())
            refused = up == item;
        if (refused) {
            accepted = false;
            break;
        }
        RemoveItem(item);
        AddItem(target, item);
        container->ShowCurrentContainer();
        moved = true;
    }
    // Moves made before a refused UID stay, so they count as changes too.
    if (moved && m_editState)
        m_editState->SetModified();
    return accepted;
}

Qt::DropActions CItemTreeModel::supportedDropActions() const
{
    return Qt::CopyAction | Qt::MoveAction;
}

QModelIndex CItemTreeModel::IndexOf(IItem* item) const
{
    return item ? createIndex(item->GetRow(), 0, item) : QModelIndex();
}

void CItemTreeModel::AddItem(IItem* parent, IItem* child)
{
    if (!parent || !child)
        return;
    // A new child goes last, so its row is the count before the insertion: with three children it
    // gets row 3.
    const int row = parent->GetChildCount();
    beginInsertRows(ParentIndexFor(parent), row, row);
    parent->InsertChild(child, row);
    endInsertRows();
}

void CItemTreeModel::RemoveItem(IItem* item)
{
    if (!item || !item->GetParent())
        return;
    IItem* parentItem = item->GetParent();
    // The model is already inside a reset here, so the item is only unlinked and no row signals
    // are sent.
    if (m_resetting) {
        parentItem->RemoveChild(item);
        return;
    }
    // The row must be read while the item still has its parent. The item is only unlinked, not
    // deleted: the caller destroys it or adds it elsewhere.
    const int row = item->GetRow();
    beginRemoveRows(ParentIndexFor(parentItem), row, row);
    parentItem->RemoveChild(item);
    endRemoveRows();
}

void CItemTreeModel::RemoveWithReset(const std::function<void()>& removal)
{
    beginResetModel();
    m_resetting = true;
    removal();
    m_resetting = false;
    endResetModel();
}

void CItemTreeModel::SetBold(IItem* item, bool bold)
{
    auto* target = static_cast<CItem*>(item);
    // The items container clears the bold mark of every registered item on each selection change;
    // leaving early spares the views a signal for each row that was not bold.
    if (!target || target->IsBold() == bold)
        return;
    target->SetBold(bold);
    const QModelIndex index = IndexOf(item);
    emit dataChanged(index, index);
}
