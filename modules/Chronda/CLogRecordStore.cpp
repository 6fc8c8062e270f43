#include "CLogRecordStore.h"

#include "IItemsContainer.h"
#include "IKernel.h"
#include "LogRecord.h"

#include <QMutexLocker>

CLogRecordStore::CLogRecordStore(IKernel* kernel)
    : m_kernel(kernel)
{
}

CLogRecordStore::~CLogRecordStore()
{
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
        IndexLocked(record);
    m_unsaved.append(record);
    return record->row;
}

void CLogRecordStore::Confirm(LogRecord* record, bool silent)
{
    QMutexLocker lock(&m_mutex);
    ConfirmLocked(record, silent);
}

void CLogRecordStore::ConfirmLocked(LogRecord* record, bool silent)
{
    if (!record->confirmed) {
        record->confirmed = true;
        if (!silent) {
            if (IItemsContainer* items = m_kernel->GetItemsContainer())
                items->UpdateItemEventCount(record->apparatUID, record->priority, false);
        }
    }
    auto byIdentifier = m_unconfirmed.find(record->identifier);
    if (byIdentifier != m_unconfirmed.end()) {
        auto it = byIdentifier->find(record->apparatUID, record);
        if (it != byIdentifier->end())
            byIdentifier->erase(it);
    }
}

void CLogRecordStore::IndexLocked(LogRecord* record)
{
    m_unconfirmed[record->identifier].insert(record->apparatUID, record);
}

bool CLogRecordStore::HasUnconfirmed(const QString& identifier, quint64 uid) const
{
    QMutexLocker lock(&m_mutex);
    const auto byIdentifier = m_unconfirmed.constFind(identifier);
    return byIdentifier != m_unconfirmed.cend() && byIdentifier->contains(uid);
}

QList<LogRecord*> CLogRecordStore::UnconfirmedOfApparat(quint64 uid) const
{
    QMutexLocker lock(&m_mutex);
    QList<LogRecord*> rows;
    for (const auto& byUid : m_unconfirmed)
        rows.append(byUid.values(uid));
    return rows;
}

QList<LogRecord*> CLogRecordStore::Unconfirmed(const QStringList& identifiers, std::optional<quint64> uid) const
{
    QMutexLocker lock(&m_mutex);
    const QStringList keys = identifiers.isEmpty() ? m_unconfirmed.keys() : identifiers;
    QList<LogRecord*> rows;
    for (const QString& key : keys) {
        const auto byIdentifier = m_unconfirmed.constFind(key);
        if (byIdentifier == m_unconfirmed.cend())
            continue;
        rows.append(uid ? byIdentifier->values(*uid) : byIdentifier->values());
    }
    return rows;
}

QList<LogRecord*> CLogRecordStore::TakeUnsaved()
{
    QMutexLocker lock(&m_mutex);
    m_saving = m_unsaved;
    m_unsaved.clear();
    return m_saving;
}

void CLogRecordStore::CommitSaved()
{
    QMutexLocker lock(&m_mutex);
    m_saved.append(m_saving);
    m_saving.clear();
}

void CLogRecordStore::RestoreUnsaved()
{
    QMutexLocker lock(&m_mutex);
    m_unsaved.append(m_saving);
    m_saving.clear();
}

void CLogRecordStore::ClearSaved()
{
    QMutexLocker lock(&m_mutex);
    m_saved.append(m_saving);
    m_saving.clear();
    for (LogRecord* record : std::as_const(m_saved)) {
        ConfirmLocked(record, false);
        delete record;
    }
    m_saved.clear();
    m_all = m_unsaved;
    for (int row = 0; row < m_all.size(); ++row)
        m_all[row]->row = row;
    for (auto& byUid : m_unconfirmed)
        byUid.clear();
    for (LogRecord* record : std::as_const(m_all)) {
        if (!record->confirmed)
            IndexLocked(record);
    }
}
