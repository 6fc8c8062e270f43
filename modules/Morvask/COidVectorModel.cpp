/*
 * Shows the OID list as it stands: a row's number is its OID's position in m_oids. That one number
 * serves as row, as entry in the index's internal id and as the result of PositionOf, so no
 * separate cell map is needed.
 */
#include "COidVectorModel.h"

#include "ISMIData.h"

COidVectorModel::COidVectorModel(IKernel* kernel, quint64 uid, bool writable, bool restrict,
                                 const QStringList* patterns)
    : COidBaseModel(kernel, uid, writable)
{
    const QStringList selection = patterns && !patterns->isEmpty() ? *patterns : m_device.Oids();
    // The last argument lets empty patterns take part in the selection, while the table model
    // skips them.
    SetOids(SelectOids(m_device.Properties().keys(), restrict, selection, false));
}

QModelIndex COidVectorModel::IndexOfOid(const QString& oid, int column) const
{
    const qsizetype entry = PositionOf(oid);
    if (entry < 0)
        return {};
    // An OID listed twice leads to its first row; a column other than 0 or 1 gives an invalid
    // index.
    return index(int(entry), column);
}

QModelIndex COidVectorModel::index(int row, int column, const QModelIndex& parent) const
{
    if (!hasIndex(row, column, parent))
        return {};
    return createIndex(row, column, quintptr(row));
}

int COidVectorModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_oids.size());
}

int COidVectorModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant COidVectorModel::DisplayText(const QModelIndex& index, const QString& oid) const
{
    if (index.column() == 0) {
        ISMIData* smi = Smi();
        // Without a MIB database the numeric OID stands in for the name.
        return smi ? smi->RenderName(oid, true) : oid;
    }
    return ValueText(oid);
}

QVariant COidVectorModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return {};
    if (section == 0)
        return tr("OID");
    if (section == 1)
        return tr("Значение");
    return {};
}

bool COidVectorModel::IsValueColumn(int column) const
{
    return column == 1;
}
