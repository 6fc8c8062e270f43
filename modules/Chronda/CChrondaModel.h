#pragma once

#include "CLocalClock.h"
#include "CLogRecordStore.h"
#include "LogFile.h"

#include <QAbstractTableModel>
#include <QElapsedTimer>
#include <QTimer>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>

class IKernel;
struct LogRecord;
struct PendingLogEvent;

// The events log: applies each event type's logging rules, keeps the devices' counters
// of unconfirmed events in step with the rows, shows the rows in five columns and
// appends them to the log file. GUI thread only.
//
// Events queued from other threads are applied in their order, in turns of the GUI thread's
// event loop: a turn starts at most every kMinBatchIntervalMs while events trickle in, applies
// events and announces its rows as one insertion (each insertion costs the views an update,
// whatever its size) within the slice budget, and, when events are left, yields to painting,
// input and timers with a timer at 0 ms before the next turn. The views' work on an insertion
// is judged by what the last one took, so a turn stops applying events while its announcement
// still fits. Rows appear as if each event had been applied on its own: a row that a later
// event of the turn confirms is announced before.
class CChrondaModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int kMinBatchIntervalMs = 100;
    static constexpr std::chrono::milliseconds kSliceBudget{15};

    // utcMs is the clock of the rows' time; the system clock when empty.
    explicit CChrondaModel(IKernel* kernel, QObject* parent = nullptr, std::function<qint64()> utcMs = {});
    ~CChrondaModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // The text that data() shows for the index, when the row holds it as it is shown; null
    // otherwise (then data() has it).
    const QString* ShownText(const QModelIndex& index) const;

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
    // Applies the queued events at once when they are only the one just queued; behind earlier
    // ones it waits for its turn, so that the order holds and the GUI thread is not held up.
    void ApplyIfNoBacklog();
    // How long one turn takes, its announcement included; tests shorten it to make many turns.
    void SetSliceBudget(std::chrono::nanoseconds budget) { m_sliceBudget = budget; }
    // The clock, in nanoseconds, that turns are timed by; a steady clock unless tests set one.
    void SetTurnClock(std::function<qint64()> nowNs) { m_turnClock = std::move(nowNs); }
    // The work of the index of unconfirmed rows so far, in steps.
    quint64 IndexSteps() const { return m_store.IndexSteps(); }

signals:
    void RowAdded(const QModelIndex& index);

public slots:
    // Queues a PendingLogEvent; it is applied at the event loop's next turn or, when the last
    // turn emptied the queue less than kMinBatchIntervalMs ago, once that is over.
    void LogEventSlot(void* pending);

private slots:
    void OnSliceTimer();

private:
    // The row's text of the column as shown; null for the priority, which is looked up.
    const QString* StoredText(const LogRecord& record, int column) const;
    // Applies queued events, in their order, at least one, and announces their rows, within
    // `budget` as far as the announcement's cost can be foreseen.
    void ApplySlice(std::chrono::nanoseconds budget);
    // What announcing `rows` new rows is expected to take, after `applying` nanoseconds of
    // applying the events that made them.
    qint64 AnnouncementEstimateNs(int rows, qint64 applying) const;
    void ApplyLoggingRules(PendingLogEvent& event);
    void InsertRecord(PendingLogEvent& event);
    // Announces the rows added since the last announcement as one insertion.
    void ShowAddedRows();
    // Announces the rows as changed, a run of neighbouring rows at a time.
    void AnnounceChanged(QList<int> rows);
    // Writes the unsaved rows; false when the file could not be written.
    bool WriteUnsaved();

    IKernel* m_kernel;
    CLogRecordStore m_store;
    CLocalClock m_clock;
    // The time texts of the newest row, shared by the rows of its second.
    LogTimeTexts m_rowTime;
    // Column 0's texts.
    QString m_confirmedText;
    QString m_unconfirmedText;
    std::deque<std::unique_ptr<PendingLogEvent>> m_queue;
    QTimer m_sliceTimer;
    // Since the queue was last emptied.
    QElapsedTimer m_sinceDrained;
    std::chrono::nanoseconds m_sliceBudget = kSliceBudget;
    std::function<qint64()> m_turnClock;
    // The last announcement of a turn: how long it took and how many rows it had; none yet
    // while the rows are 0.
    qint64 m_announcedNs = 0;
    int m_announcedRows = 0;
    // The rows the views know of; the store holds more only while a turn applies events.
    int m_shownRows = 0;
};
