/*
 * Holds the hub-names table as a flat two-column Qt model over heap-allocated entries, and
 * converts it to and from text. Load goes through Reset, ReadText and Parse; ToText and WriteText
 * lead the other way. Changes to the rows are announced to attached views before and after they
 * happen. The modified flag is left to the callers: no editing method here sets it by itself.
 */
#include "CSNMPcHubnames.h"

#include "ProgramFolder.h"
#include "Text8Bit.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

namespace {

// Only the first separator splits a line: the rest stays part of the file name.
HubnameEntry* ParseLine(const QString& part)
{
    static const QRegularExpression whiteSpace(QStringLiteral("\\s|\\t"));
    // Trimming also removes a carriage return left at the end of the line.
    const QString line = part.trimmed();
    auto* entry = new HubnameEntry;
    // A quoted Id may contain blanks and keeps its quotes: "hub a" in quotes followed by x.bit
    // gives the Id with both quotes and the BitFile x.bit.
    if (line.startsWith(QLatin1Char('"'))) {
        const qsizetype close = line.indexOf(QLatin1Char('"'), 1);
        if (close >= 0) {
            entry->Id = line.left(close + 1);
            entry->BitFile = line.mid(close + 1).trimmed();
        } else {
            entry->Id = line;
        }
        return entry;
    }
    // The line is trimmed, so a separator is never at position 0; -1 means the line holds an Id
    // alone. "12   my file.bit" splits into "12" and "my file.bit".
    const qsizetype separator = line.indexOf(whiteSpace);
    if (separator > 0) {
        entry->Id = line.left(separator);
        entry->BitFile = line.mid(separator + 1).trimmed();
    } else {
        entry->Id = line;
    }
    return entry;
}

} // namespace

CSNMPcHubnames::CSNMPcHubnames()
{
    Load();
}

CSNMPcHubnames::~CSNMPcHubnames()
{
    DeleteRows();
}

QModelIndex CSNMPcHubnames::index(int row, int column, const QModelIndex& parent) const
{
    if (!hasIndex(row, column, parent) || column >= 2 || row >= m_rows.size())
        return {};
    // The data methods reach the entry through this pointer without looking up the row, so an
    // index must not be used once its row is gone.
    return createIndex(row, column, m_rows.at(row));
}

QModelIndex CSNMPcHubnames::parent(const QModelIndex&) const
{
    return {};
}

// A row has no children: views and proxies that walk the model as a tree must stop here.
int CSNMPcHubnames::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int CSNMPcHubnames::columnCount(const QModelIndex&) const
{
    return 2;
}

QVariant CSNMPcHubnames::data(const QModelIndex& index, int role) const
{
    const auto* entry = static_cast<const HubnameEntry*>(index.internalPointer());
    // Only the display role has a value. The edit role gives none, because the delegate fills its
    // editor from the entry itself.
    if (!index.isValid() || !entry || role != Qt::DisplayRole)
        return {};
    if (index.column() == 0)
        return entry->Id;
    if (index.column() == 1)
        return entry->BitFile;
    return {};
}

// Writes straight into the entry and notifies the views, but leaves the modified flag alone; the
// dialog sets it when the delegate signals a change.
bool CSNMPcHubnames::setData(const QModelIndex& index, const QVariant& value, int role)
{
    auto* entry = static_cast<HubnameEntry*>(index.internalPointer());
    if (!index.isValid() || !entry || role != Qt::EditRole)
        return false;
    if (index.column() == 0)
        entry->Id = value.toString();
    else if (index.column() == 1)
        entry->BitFile = value.toString();
    else
        return false;
    emit dataChanged(index, index);
    return true;
}

QVariant CSNMPcHubnames::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    if (section == 0)
        return tr("Идентификаторы");
    if (section == 1)
        return tr("bit-файлы");
    return {};
}

Qt::ItemFlags CSNMPcHubnames::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;
}

// Empties the table and points the folder back to hubview beside the program, dropping a folder
// chosen with SetFolder. The modified flag keeps its value.
void CSNMPcHubnames::Reset()
{
    beginResetModel();
    DeleteRows();
    endResetModel();
    m_folder = ProgramFolder::Path() + QStringLiteral("/hubview");
}

void CSNMPcHubnames::Load()
{
    Reset();
    QString text;
    // Reset has already run, so an unreadable file leaves an empty table.
    if (ReadText(m_folder + QStringLiteral("/hubnames.txt"), &text))
        Parse(text);
}

void CSNMPcHubnames::AddEntry(QString id, QString bitFile)
{
    const int row = int(m_rows.size());
    // Views must hear of the new row before the list changes; first and last are equal because one
    // row is added at the end.
    beginInsertRows(QModelIndex(), row, row);
    m_rows.append(new HubnameEntry{id, bitFile});
    endInsertRows();
}

int CSNMPcHubnames::GetCount()
{
    return int(m_rows.size());
}

QString CSNMPcHubnames::GetId(int row)
{
    if (row < 0 || row >= m_rows.size())
        return QString();
    return m_rows.at(row)->Id;
}

QString CSNMPcHubnames::GetBitFile(int row)
{
    if (row < 0 || row >= m_rows.size())
        return QString();
    return m_rows.at(row)->BitFile;
}

QString CSNMPcHubnames::GetFolder()
{
    return m_folder;
}

void CSNMPcHubnames::SetFolder(QString folder)
{
    m_folder = folder;
}

void CSNMPcHubnames::SetModified()
{
    m_modified = true;
}

// Inserts an empty row above an existing one and limits `row` to the table: with 3 rows, 5 becomes
// 2, so the new row lands before the last. In an empty table -1 is raised to 0.
bool CSNMPcHubnames::InsertRow(int row, const QModelIndex& parent)
{
    const int count = int(m_rows.size());
    int r = row < count ? row : count - 1;
    if (r < 0)
        r = 0;
    beginInsertRows(parent, r, r);
    m_rows.insert(r, new HubnameEntry);
    endInsertRows();
    return true;
}

// A row past the end means the last row: with 3 rows, 7 removes row 2. A negative row or an empty
// table removes nothing and returns false.
bool CSNMPcHubnames::RemoveRow(int row, const QModelIndex& parent)
{
    const int count = int(m_rows.size());
    const int r = row < count ? row : count - 1;
    if (r < 0)
        return false;
    beginRemoveRows(parent, r, r);
    delete m_rows.takeAt(r);
    endRemoveRows();
    return true;
}

void CSNMPcHubnames::Parse(const QString& text)
{
    beginResetModel();
    DeleteRows();
    // Empty lines, including the one after a final line feed, give no row; a line of blanks still
    // gives a row with empty texts.
    const QStringList parts = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& part : parts)
        m_rows.append(ParseLine(part));
    endResetModel();
}

QString CSNMPcHubnames::ToText() const
{
    QString text;
    // ParseLine trims the padding away again when the text is read back. An Id containing blanks
    // comes back whole only if it is in quotes.
    for (const HubnameEntry* entry : m_rows)
        text += entry->Id + QStringLiteral("        ") + entry->BitFile + QLatin1Char('\n');
    return text;
}

bool CSNMPcHubnames::ReadText(const QString& path, QString* text)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    *text = Text8Bit::Decode(file.readAll());
    // readAll does not report failure itself, so the file's error state is checked afterwards.
    // `text` may be filled even when the result is false.
    return file.error() == QFileDevice::NoError;
}

// The data goes to a temporary file that replaces the target only in commit, so a failure leaves
// an existing file as it was.
bool CSNMPcHubnames::WriteText(const QString& path, const QString& text)
{
    QSaveFile file(path);
    // Unbuffered: a write cut short by a full disk must fail here, not be committed.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    const QByteArray bytes = Text8Bit::Encode(text);
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

// Sends no model signals, so Reset and Parse call it between beginResetModel and endResetModel.
void CSNMPcHubnames::DeleteRows()
{
    qDeleteAll(m_rows);
    m_rows.clear();
}
