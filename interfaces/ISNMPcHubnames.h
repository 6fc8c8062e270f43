#pragma once

#include <QAbstractTableModel>
#include <QModelIndex>
#include <QString>

// The SNMPc hub-names table: sysObjectID patterns and their device-view definition files,
// also a two-column table model. GUI thread only.
class ISNMPcHubnames : public QAbstractTableModel
{
    Q_OBJECT

public:
    // Deletes every row without notifying views; the folder becomes the default hubview folder.
    virtual void Reset() = 0;
    // Reset, then reads hubnames.txt from the default hubview folder.
    virtual void Load() = 0;
    // Appends a row without notifying views.
    virtual void AddEntry(QString id, QString bitFile) = 0;
    virtual int GetCount() = 0;
    // "" for a row out of range.
    virtual QString GetId(int row) = 0;
    virtual QString GetBitFile(int row) = 0;
    // Where the definition files lie, without a trailing "/".
    virtual QString GetFolder() = 0;
    virtual void SetFolder(QString folder) = 0;
    virtual void SetModified() = 0;
    // A row at or beyond the end goes before the last row.
    virtual bool InsertRow(int row, const QModelIndex& parent) = 0;
    // A row beyond the end removes the last row; false when nothing is removed.
    virtual bool RemoveRow(int row, const QModelIndex& parent) = 0;
    ~ISNMPcHubnames() override = default;
};
