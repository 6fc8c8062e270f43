#pragma once

#include "CUnconfirmedIndex.h"

#include <QList>
#include <QMutex>
#include <QStringList>

#include <optional>

class IKernel;
struct LogRecord;

// The rows of the events log with their index of unconfirmed rows and their save state.
// Every operation holds the store's lock for its whole run; a confirmation with
// notification calls the items container under it (lock order: store, then container).
class CLogRecordStore
{
public:
    explicit CLogRecordStore(IKernel* kernel);
    // Deletes the rows without touching the device counters.
    ~CLogRecordStore();
    CLogRecordStore(const CLogRecordStore&) = delete;
    CLogRecordStore& operator=(const CLogRecordStore&) = delete;

    int RowCount() const;
    // Null outside 0..RowCount-1.
    LogRecord* At(int row) const;
    // Takes the row; returns its row number.
    int Add(LogRecord* record);
    // Unless silent, the device's counter of the row's priority is lowered.
    void Confirm(LogRecord* record, bool silent);
    // Confirms the rows of these row numbers, lowering their devices' counters; numbers of
    // no row are passed over.
    void ConfirmRows(const QList<int>& rows);
    bool HasUnconfirmed(const QString& identifier, quint64 uid) const;
    QList<LogRecord*> UnconfirmedOfApparat(quint64 uid) const;
    // An empty list stands for every identifier; no UID for every source.
    QList<LogRecord*> Unconfirmed(const QStringList& identifiers, std::optional<quint64> uid) const;
    // The work the unconfirmed index has done so far, in steps.
    quint64 IndexSteps() const;

    // Moves the unsaved rows to the save in progress and returns them.
    QList<LogRecord*> TakeUnsaved();
    void CommitSaved();
    void RestoreUnsaved();
    // Ends a successful save by deleting every saved row, confirming it first.
    void ClearSaved();

private:
    void ConfirmLocked(LogRecord* record, bool silent);

    mutable QMutex m_mutex;
    IKernel* m_kernel;
    QList<LogRecord*> m_all;
    QList<LogRecord*> m_unsaved;
    QList<LogRecord*> m_saving;
    QList<LogRecord*> m_saved;
    CUnconfirmedIndex m_index;
};
