#pragma once

#include "HubnameEntry.h"
#include "ISNMPcHubnames.h"

#include <QList>

// The kernel's SNMPc hub-names table, read from hubview/hubnames.txt beside the program.
// Model indexes carry their row's HubnameEntry as internal pointer, so entries never move
// while they are in the table. Reset, AddEntry and Parse also notify attached views.
class CSNMPcHubnames : public ISNMPcHubnames
{
    Q_OBJECT

public:
    CSNMPcHubnames();
    ~CSNMPcHubnames() override;

    CSNMPcHubnames(const CSNMPcHubnames&) = delete;
    CSNMPcHubnames& operator=(const CSNMPcHubnames&) = delete;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    void Reset() override;
    void Load() override;
    void AddEntry(QString id, QString bitFile) override;
    int GetCount() override;
    QString GetId(int row) override;
    QString GetBitFile(int row) override;
    QString GetFolder() override;
    void SetFolder(QString folder) override;
    void SetModified() override;
    bool InsertRow(int row, const QModelIndex& parent) override;
    bool RemoveRow(int row, const QModelIndex& parent) override;

    // Replaces every row with the lines of a hub-names text.
    void Parse(const QString& text);
    // The whole table as hub-names text: "Id", eight blanks, "BitFile" and LF per row.
    QString ToText() const;

    bool IsModified() const { return m_modified; }
    void ClearModified() { m_modified = false; }

    // A hub-names file as text: 8-bit, CR LF or LF line ends. False when it cannot be read.
    static bool ReadText(const QString& path, QString* text);
    // Writes the text atomically as an 8-bit file with the platform's line ends.
    static bool WriteText(const QString& path, const QString& text);

private:
    void DeleteRows();

    QList<HubnameEntry*> m_rows;
    QString m_folder;
    bool m_modified = false;
};
