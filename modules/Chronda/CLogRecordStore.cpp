/*
 * Keeps each row in m_all, where its position is its row number, and in one of three lists for its
 * save state; unconfirmed rows are in the index as well. A save starts with TakeUnsaved and ends
 * with CommitSaved, RestoreUnsaved or ClearSaved. Only ClearSaved and the destructor delete rows,
 * so record pointers handed out hold until then.
 */
#include "CLogRecordStore.h"

#include "IItemsContainer.h"
#include "IKernel.h"
#include "LogRecord.h"

#include <QMutexLocker>

#include <utility>

CLogRecordStore::CLogRecordStore(IKernel* kernel)
    : m_kernel(kernel)
{
}

CLogRecordStore::~CLogRecordStore()
{
    // The save lists point to the same records, so m_all alone is deleted.
    qDeleteAll(m_all);
}

int CLogRecordStore::RowCount() const
{
    QMutexLocker lock(&m_mutex);
    return int(m_all.size());
}

LogRecord* CLogRecordStore::At(int row) const
{
    QMutexLocker lock(&m_mutex);
    return row >= 0 && row < m_all.size() ? m_all.at(row) : nullptr;
}

int CLogRecordStore::Add(LogRecord* record)
{
    QMutexLocker lock(&m_mutex);
    record->row = int(m_all.size());
    m_all.append(record);
    if (!record->confirmed)
        m_index.Insert(record);
    m_unsaved.append(record);
    return record->row;
}

void CLogRecordStore::Confirm(LogRecord* record, bool silent)
{
    QMutexLocker lock(&m_mutex);
    ConfirmLocked(record, silent);
}

void CLogRecordStore::ConfirmRows(const QList<int>& rows)
{
    QMutexLocker lock(&m_mutex);
    for (const int row : rows) {
        if (row >= 0 && row < m_all.size())
            ConfirmLocked(m_all.at(row), false);
    }
}

// The caller must hold m_mutex, which is not recursive. The counter is lowered only when the row
// was still unconfirmed, so confirming twice is harmless.
void CLogRecordStore::ConfirmLocked(LogRecord* record, bool silent)
{
    if (!record->confirmed) {
        record->confirmed = true;
        if (!silent) {
            if (IItemsContainer* items = m_kernel->GetItemsContainer())
                items->UpdateItemEventCount(record->apparatUID, record->priority, false);
        }
    }
    m_index.Remove(record);
}

bool CLogRecordStore::HasUnconfirmed(const QString& identifier, quint64 uid) const
{
    QMutexLocker lock(&m_mutex);
    return m_index.Contains(identifier, uid);
}

QList<LogRecord*> CLogRecordStore::UnconfirmedOfApparat(quint64 uid) const
{
    QMutexLocker lock(&m_mutex);
    QList<LogRecord*> rows;
    m_index.AppendOfApparat(uid, &rows);
    return rows;
}

QList<LogRecord*> CLogRecordStore::Unconfirmed(const QStringList& identifiers, std::optional<quint64> uid) const
{
    QMutexLocker lock(&m_mutex);
    const QStringList keys = identifiers.isEmpty() ? m_index.Identifiers() : identifiers;
    QList<LogRecord*> rows;
    for (const QString& key : keys)
        m_index.AppendOfIdentifier(key, uid, &rows);
    return rows;
}

quint64 CLogRecordStore::IndexSteps() const
{
    QMutexLocker lock(&m_mutex);
    return m_index.Steps();
}

QList<LogRecord*> CLogRecordStore::TakeUnsaved()
{
    QMutexLocker lock(&m_mutex);
    // Replaces m_saving, so the previous save must have been ended first or its rows would be in
    // no save list.
    m_saving = std::exchange(m_unsaved, {});
    return m_saving;
}

void CLogRecordStore::CommitSaved()
{
    QMutexLocker lock(&m_mutex);
    m_saved.append(std::exchange(m_saving, {}));
}

void CLogRecordStore::RestoreUnsaved()
{
    QMutexLocker lock(&m_mutex);
    // Appended, not assigned, to keep rows added since the save began.
    m_unsaved.append(std::exchange(m_saving, {}));
}

void CLogRecordStore::ClearSaved()
{
    QMutexLocker lock(&m_mutex);
    // Takes over the save in progress itself, so CommitSaved need not come first.
    m_saved.append(std::exchange(m_saving, {}));
    for (LogRecord* record : std::as_const(m_saved)) {
        // Before the delete, so that the counter falls and the index drops its pointer while the
        // record exists.
        ConfirmLocked(record, false);
        delete record;
    }
    // Fresh lists, not emptied ones: a storm's rows leave no capacity behind.
    m_saved = {};
    // Only unsaved rows remain; they are renumbered from 0 to match their new positions.
    m_all = m_unsaved;
    for (int row = 0; row < m_all.size(); ++row)
        m_all[row]->row = row;
    m_index.Clear();
    for (LogRecord* record : std::as_const(m_all)) {
        if (!record->confirmed)
            m_index.Insert(record);
    }
}
