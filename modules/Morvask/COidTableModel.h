#pragma once

#include "COidBaseModel.h"

// The values of MIB tables: one column per MIB object, one row per instance suffix.
class COidTableModel : public COidBaseModel
{
    Q_OBJECT

public:
    // restrict false shows every stored OID of the device; patterns may be null.
    COidTableModel(IKernel* kernel, quint64 uid, bool writable, bool restrict, const QStringList* patterns);

    // The cell that shows oid; invalid when the model does not show it.
    QModelIndex IndexOfOid(const QString& oid) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QVariant DisplayText(const QModelIndex& index, const QString& oid) const override;
    bool IsValueColumn(int column) const override;
    // The object's numeric OID and the instance suffix (empty when there is none).
    void SplitOid(const QString& oid, QString* object, QString* instance) const;
    // Sorts the rows by OidLess and indexes their positions.
    void SortRows();

    QStringList m_columns;
    QHash<QString, qsizetype> m_columnPositions;
    QStringList m_rows;
    QHash<QString, qsizetype> m_rowPositions;
    // The cell of each entry of m_oids (row -1 for an OID without an instance), so that a
    // look-up by OID asks the MIB nothing.
    struct Cell
    {
        qsizetype row = -1;
        qsizetype column = -1;
    };
    QList<Cell> m_cells;
};
