/*
 * Lays the selected OIDs out as a grid, once, in the constructor: each is split into object and
 * instance, the distinct objects become columns and the distinct instances rows. Afterwards
 * index() joins a column and a row back into an OID to find its entry, and IndexOfOid goes the
 * other way through m_cells. Both put the entry's position in m_oids into the index's internal id,
 * so m_oids must keep its order once the cells are filled.
 */
#include "COidTableModel.h"

#include "ISMIData.h"

#include <QSet>

#include <algorithm>
#include <utility>

COidTableModel::COidTableModel(IKernel* kernel, quint64 uid, bool writable, bool restrict, const QStringList* patterns)
    : COidBaseModel(kernel, uid, writable)
{
    SetOids(SelectOids(m_device.Properties().keys(), restrict, patterns ? *patterns : QStringList(), true));
    // Sets keep columns and rows unique: many OIDs share an object or an instance, and m_oids
    // itself can hold an OID twice when two patterns match it.
    QSet<QString> objects;
    QSet<QString> instances;
    // Each entry's object and instance, its cell once columns and rows are sorted.
    QList<std::pair<QString, QString>> placed(m_oids.size());
    for (qsizetype i = 0; i < m_oids.size(); ++i) {
        QString object;
        QString instance;
        SplitOid(m_oids[i], &object, &instance);
        // Its place stays empty, so the loop below leaves its cell at row -1.
        if (instance.isEmpty())
            continue;
        if (!objects.contains(object)) {
            objects.insert(object);
            m_columns.append(object);
        }
        if (!instances.contains(instance)) {
            instances.insert(instance);
            m_rows.append(instance);
        }
        placed[i] = {object, instance};
    }
    // Columns in the order of their sub-identifiers, as the MIB defines them.
    m_columns = SortedOids(m_columns);
    m_columnPositions.reserve(m_columns.size());
    for (qsizetype i = 0; i < m_columns.size(); ++i)
        m_columnPositions.insert(m_columns[i], i);
    SortRows();
    m_cells.resize(m_oids.size());
    // A second pass, because row and column positions are known only after both lists are sorted.
    for (qsizetype i = 0; i < placed.size(); ++i) {
        if (!placed[i].second.isEmpty())
            m_cells[i] = {m_rowPositions.value(placed[i].second), m_columnPositions.value(placed[i].first)};
    }
}

void COidTableModel::SortRows()
{
    // Compared as numbers, instance 2 comes before instance 10, which text order would reverse.
    m_rows = SortedOids(m_rows);
    m_rowPositions.reserve(m_rows.size());
    for (qsizetype i = 0; i < m_rows.size(); ++i)
        m_rowPositions.insert(m_rows[i], i);
}

void COidTableModel::SplitOid(const QString& oid, QString* object, QString* instance) const
{
    ISMIData* smi = Smi();
    *object = smi ? smi->GetNumericOid(oid) : QString();
    // Only lengths are compared, so the object must be a prefix of oid. With object
    // 1.3.6.1.2.1.2.2.1.2 (19 characters) and oid 1.3.6.1.2.1.2.2.1.2.7 (21), 21 - 19 - 1 leaves
    // the last character, "7", without its dot.
    if (object->size() < oid.size())
        *instance = oid.right(oid.size() - object->size() - 1);
    else
        instance->clear();
}

QModelIndex COidTableModel::IndexOfOid(const QString& oid) const
{
    const qsizetype entry = PositionOf(oid);
    // The entry is tested first, since -1 must not index m_cells.
    if (entry < 0 || m_cells[entry].row < 0)
        return {};
    return createIndex(int(m_cells[entry].row), int(m_cells[entry].column), quintptr(entry));
}

QModelIndex COidTableModel::index(int row, int column, const QModelIndex& parent) const
{
    // Also guards the look-ups in m_columns and m_rows below, which need positions inside the
    // lists.
    if (!hasIndex(row, column, parent))
        return {};
    // A cell whose instance was never stored still has an index, without an entry: it
    // shows nothing and cannot be edited.
    const qsizetype entry = PositionOf(m_columns[column] + QLatin1Char('.') + m_rows[row]);
    return createIndex(row, column, entry < 0 ? NoEntry : quintptr(entry));
}

int COidTableModel::rowCount(const QModelIndex& parent) const
{
    // No cell has children, so a valid parent has no rows.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int COidTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant COidTableModel::DisplayText(const QModelIndex&, const QString& oid) const
{
    return ValueText(oid);
}

QVariant COidTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal) {
        ISMIData* smi = Smi();
        const QString column = m_columns.value(section);
        // Without a MIB database the header falls back to the numeric OID.
        return smi ? smi->RenderName(column, false) : column;
    }
    return m_rows.value(section);
}

bool COidTableModel::IsValueColumn(int) const
{
    return true;
}
