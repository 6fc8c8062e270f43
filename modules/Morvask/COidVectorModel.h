#pragma once

#include "COidBaseModel.h"

// The OIDs one per row: the MIB name in column 0, the value in column 1.
class COidVectorModel : public COidBaseModel
{
    Q_OBJECT

public:
    // restrict false shows every stored OID of the device; without patterns (null or
    // empty) the device's own OID list selects.
    COidVectorModel(IKernel* kernel, quint64 uid, bool writable, bool restrict, const QStringList* patterns);

    // The cell of oid's row in column; invalid when the model does not show it.
    QModelIndex IndexOfOid(const QString& oid, int column) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QVariant DisplayText(const QModelIndex& index, const QString& oid) const override;
    bool IsValueColumn(int column) const override;
};
