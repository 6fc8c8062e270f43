#pragma once

#include "CLogRecordStore.h"

#include <QAbstractTableModel>
#include <QElapsedTimer>
#include <QTimer>

#include <memory>
#include <vector>

class IKernel;
struct LogRecord;
struct PendingLogEvent;

// The events log: applies each event type's logging rules, keeps the devices' counters
// of unconfirmed events in step with the rows, shows the rows in five columns and
// appends them to the log file. GUI thread only.
//
// Events queued from other threads are applied together at the next turn of the GUI thread's
// event loop, at most every kMinBatchIntervalMs, and their rows announced as one insertion:
// each insertion repaints the views, so a flood of events costs them a few updates a second
// instead of one per event. Rows appear as if each event had been applied on its own: a row
// that a later event of the batch confirms is announced before that.
class CChrondaModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int kMinBatchIntervalMs = 100;

    explicit CChrondaModel(IKernel* kernel, QObject* parent = nullptr);
    ~CChrondaModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Confirms the rows of the indexes, lowering their devices' counters.
    void ConfirmRows(const QModelIndexList& indexes);
    // 0 for an invalid index or no row.
    quint64 ApparatUIDOfIndex(const QModelIndex& index) const;
    // Redraws every row, e.g. after the priorities' colours changed.
    void RefreshAll();
    // Appends the rows not yet written to the log file.
    void SaveUnsaved();
    // Saves, then removes every row; on a failed write nothing is removed.
    void SaveAndClear();
    // Without pollEventsOnly every unconfirmed row of the device is confirmed silently,
    // so the caller may hold the items container's lock.
    void ConfirmAllOfApparat(quint64 uid, bool pollEventsOnly);
    // Applies the events batched so far, in their order, and shows their rows.
    void ApplyBatch();

signals:
    void RowAdded(const QModelIndex& index);

public slots:
    // Takes a PendingLogEvent into the batch, which is applied at the event loop's next turn
    // or, when the last batch was applied less than kMinBatchIntervalMs ago, once that is over.
    void LogEventSlot(void* pending);

private slots:
    void OnBatchTimer();

private:
    void ApplyLoggingRules(const PendingLogEvent& event);
    void InsertRecord(const PendingLogEvent& event);
    // Announces the rows added since the last announcement as one insertion.
    void ShowAddedRows();
    void AnnounceChanged(const LogRecord* record);
    // Writes the unsaved rows; false when the file could not be written.
    bool WriteUnsaved();

    IKernel* m_kernel;
    CLogRecordStore m_store;
    std::vector<std::unique_ptr<PendingLogEvent>> m_batch;
    QTimer m_batchTimer;
    QElapsedTimer m_sinceBatch;
    // The rows the views know of; the store holds more only while a batch is applied.
    int m_shownRows = 0;
};
