/*
 * Events enter through LogEventSlot into m_queue, and ApplySlice, run by the single-shot timer or
 * by ApplyIfNoBacklog, passes them one at a time to ApplyLoggingRules, which adds rows to the
 * store and confirms earlier ones. m_shownRows marks how far the views have been told: the store
 * may run ahead of it until ShowAddedRows catches up. Confirmations change the store first and are
 * then announced through AnnounceChanged. Saving takes the unsaved rows from the store, writes
 * them, and must then either commit them, clear them or put them back.
 */
#include "CChrondaModel.h"

#include "GetEventSourceText.h"
#include "IEventTypes.h"
#include "IItemsContainer.h"
#include "IKernel.h"
#include "ISettings.h"
#include "LogRecord.h"
#include "PendingLogEvent.h"
#include "PlainToolTip.h"

#include <QBrush>

#include <algorithm>
#include <memory>
#include <utility>

namespace {

constexpr int kColumnCount = 5;
constexpr int kUserDefinedPolicy = 3;
// Before any announcement was timed, one is taken to cost this many times the applying of its
// events: the first turn applies for a quarter of the budget.
constexpr qint64 kUntimedAnnouncementFactor = 3;

// Monotonic, so a change of the system time cannot stretch or shorten a turn.
qint64 SteadyNowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool IsPollEvent(const QString& identifier)
{
    return identifier == QLatin1String("zelvaneQuaxelEventPollGood")
           || identifier == QLatin1String("zelvaneQuaxelEventPollBad");
}

} // namespace

CChrondaModel::CChrondaModel(IKernel* kernel, QObject* parent, std::function<qint64()> utcMs)
    : QAbstractTableModel(parent)
    , m_kernel(kernel)
    , m_store(kernel)
    , m_clock(std::move(utcMs))
    // The interface language is chosen before the program starts.
    , m_confirmedText(tr("Да"))
    , m_unconfirmedText(tr("Нет"))
    , m_turnClock(SteadyNowNs)
{
    // Each turn arms the timer again itself, with a delay that depends on whether events are left.
    m_sliceTimer.setSingleShot(true);
    connect(&m_sliceTimer, &QTimer::timeout, this, &CChrondaModel::OnSliceTimer);
}

CChrondaModel::~CChrondaModel() = default;

int CChrondaModel::rowCount(const QModelIndex& parent) const
{
    // Not the store's count: during a turn the store is ahead, and views may not see a row before
    // its beginInsertRows.
    return parent.isValid() ? 0 : m_shownRows;
}

int CChrondaModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant CChrondaModel::data(const QModelIndex& index, int role) const
{
    if (m_kernel->IsClosing() || !index.isValid() || index.column() >= kColumnCount)
        return {};
    const LogRecord* record = m_store.At(index.row());
    if (!record)
        return {};
    if (role == Qt::ForegroundRole)
        return QBrush(m_kernel->GetPriorityProperties(record->priority).logLineColour);
    // A source can be cut in its column: the tip shows it whole.
    if (role == Qt::ToolTipRole && index.column() == 3)
        return PlainToolTip(record->sourceText);
    if (role != Qt::DisplayRole)
        return {};
    // The priority's name is looked up at each call, so no text of it is kept in the record.
    if (index.column() == 1) {
        IEventTypes* types = m_kernel->GetEventTypes();
        return types ? types->GetPriorityName(record->priority) : QString();
    }
    // Column 1 has returned above and the column is below kColumnCount, so StoredText is not null
    // here. A new column needs its case there before kColumnCount is raised.
    return *StoredText(*record, index.column());
}

// The pointer leads into the record or this model, so it is good only until the row is deleted.
// Indexes of another model, such as a proxy's, are refused because their row numbers differ from
// the store's.
const QString* CChrondaModel::ShownText(const QModelIndex& index) const
{
    if (m_kernel->IsClosing() || !index.isValid() || index.model() != this)
        return nullptr;
    const LogRecord* record = m_store.At(index.row());
    return record ? StoredText(*record, index.column()) : nullptr;
}

const QString* CChrondaModel::StoredText(const LogRecord& record, int column) const
{
    switch (column) {
    case 0:
        return record.confirmed ? &m_confirmedText : &m_unconfirmedText;
    case 2:
        return &record.shownTime;
    case 3:
        return &record.sourceText;
    case 4:
        return &record.description;
    default:
        return nullptr;
    }
}

QVariant CChrondaModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (m_kernel->IsClosing() || orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case 0:
        return tr("Подтверждено");
    case 1:
        return tr("Приоритет");
    case 2:
        return tr("Дата и время");
    case 3:
        return tr("Источник");
    case 4:
        return tr("Описание");
    default:
        return {};
    }
}

Qt::ItemFlags CChrondaModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

// Takes ownership of the pending event. If a turn is already scheduled, that turn will reach this
// event too.
void CChrondaModel::LogEventSlot(void* pending)
{
    m_queue.emplace_back(static_cast<PendingLogEvent*>(pending));
    if (m_sliceTimer.isActive())
        return;
    // With the queue emptied 30 ms ago the turn waits 70 ms; after 250 ms, or when it was never
    // emptied, it starts at 0 ms.
    const qint64 since = m_sinceDrained.isValid() ? m_sinceDrained.elapsed() : kMinBatchIntervalMs;
    m_sliceTimer.start(int(std::max<qint64>(0, kMinBatchIntervalMs - since)));
}

void CChrondaModel::OnSliceTimer()
{
    ApplySlice(m_sliceBudget);
}

void CChrondaModel::ApplyIfNoBacklog()
{
    if (m_queue.size() == 1)
        ApplySlice(m_sliceBudget);
}

void CChrondaModel::ApplySlice(std::chrono::nanoseconds budget)
{
    // A direct call from ApplyIfNoBacklog finds the timer armed by LogEventSlot; left running, it
    // would start a needless second turn.
    m_sliceTimer.stop();
    const qint64 start = m_turnClock();
    // Each event's rules see the rows of the events before it, shown yet or not.
    while (!m_queue.empty()) {
        const std::unique_ptr<PendingLogEvent> event = std::move(m_queue.front());
        m_queue.pop_front();
        ApplyLoggingRules(*event);
        // Checked after the event is applied, so even a tiny budget lets every turn make progress.
        const qint64 spent = m_turnClock() - start;
        if (spent + AnnouncementEstimateNs(m_store.RowCount() - m_shownRows, spent) >= budget.count())
            break;
    }
    // Rows that ApplyLoggingRules had to show early are not counted here; the time they took is
    // already part of the spent time.
    const int rows = m_store.RowCount() - m_shownRows;
    const qint64 announcing = m_turnClock();
    ShowAddedRows();
    // A turn with nothing left to announce keeps the previous measurement, because 0 rows would
    // mean that none was made yet.
    if (rows > 0) {
        m_announcedNs = m_turnClock() - announcing;
        m_announcedRows = rows;
    }
    if (m_queue.empty())
        m_sinceDrained.start();
    else
        m_sliceTimer.start(0);
}

// If the last announcement took 6 ms for 40 rows, 60 rows are expected to take 9 ms and 10 rows
// still 6 ms. With a budget of 15 ms, a turn holding 60 new rows therefore stops applying once 6
// ms are spent.
qint64 CChrondaModel::AnnouncementEstimateNs(int rows, qint64 applying) const
{
    if (rows <= 0)
        return 0;
    if (m_announcedRows <= 0)
        return kUntimedAnnouncementFactor * applying;
    // Much of an insertion's cost is the views' update, whatever its size: fewer rows are
    // not taken to cost less than the last announcement did.
    return rows <= m_announcedRows ? m_announcedNs : m_announcedNs * rows / m_announcedRows;
}

void CChrondaModel::ShowAddedRows()
{
    const int first = m_shownRows;
    const int last = m_store.RowCount() - 1;
    if (last < first)
        return;
    beginInsertRows(QModelIndex(), first, last);
    // Must lie between the begin and end calls, since rowCount() returns it and the views ask for
    // it when the insertion ends.
    m_shownRows = last + 1;
    endInsertRows();
    // Sent only after the insertion is complete: index() gives an invalid index for a row beyond
    // rowCount(), and receivers can map the row through their proxies.
    for (int row = first; row <= last; ++row)
        emit RowAdded(index(row, 0));
}

// The adding is decided before this event confirms anything. With addMode 2, an event whose like
// is still unconfirmed adds no row, even if it then confirms that earlier one. Other modes than 1
// and 2 add nothing, but their confirmation still runs.
void CChrondaModel::ApplyLoggingRules(PendingLogEvent& event)
{
    // Also drops events raised before the closing began that only now reach us.
    if (m_kernel->IsClosing())
        return;
    EventLoggingRules rules;
    if (event.loggingPolicy == kUserDefinedPolicy) {
        rules = event.userRules;
    } else {
        IEventTypes* types = m_kernel->GetEventTypes();
        // Without the event types there are no rules to go by, and the event is dropped.
        if (!types)
            return;
        rules = types->GetDefaultLoggingRules(event.loggingPolicy);
    }

    if (rules.addMode == 1 || (rules.addMode == 2 && !m_store.HasUnconfirmed(event.identifier, event.apparatUID)))
        InsertRecord(event);

    if (!rules.confirmEarlier)
        return;
    QStringList identifiers;
    // Any value but 0 and 2 leaves the list empty, which the store reads as every identifier.
    if (rules.confirmTypes == 0) {
        identifiers.append(event.identifier);
    } else if (rules.confirmTypes == 2) {
        // An empty list would read as every type; a type that lists nothing confirms nothing.
        if (event.identifiersToConfirm.isEmpty())
            return;
        identifiers = event.identifiersToConfirm;
    }
    const std::optional<quint64> source =
        rules.sameSourceOnly ? std::optional<quint64>(event.apparatUID) : std::nullopt;
    // A list of its own, because each Confirm below takes its row out of the index.
    const QList<LogRecord*> rows = m_store.Unconfirmed(identifiers, source);
    // A row is shown unconfirmed before it is confirmed, so that it passes through the
    // current events like any other; this ends the turn's insertion early.
    if (std::any_of(rows.cbegin(), rows.cend(), [this](const LogRecord* record) { return record->row >= m_shownRows; }))
        ShowAddedRows();
    QList<int> changed;
    changed.reserve(rows.size());
    for (LogRecord* record : rows) {
        m_store.Confirm(record, false);
        changed.append(record->row);
    }
    AnnounceChanged(changed);
}

// The device's counter is raised here once for the row and lowered once by the store when the row
// is confirmed, so the two calls must stay paired. The store owns the record from Add on.
void CChrondaModel::InsertRecord(PendingLogEvent& event)
{
    auto* record = new LogRecord;
    record->identifier = event.identifier;
    record->localTime = m_clock.NowLocalSeconds();
    UpdateLogTimeTexts(record->localTime, &m_rowTime);
    record->shownTime = m_rowTime.shown;
    record->priority = event.priority;
    // Moved, so the event has no usable description afterwards; its identifier is copied because
    // ApplyLoggingRules still reads it for the confirmation.
    record->description = std::move(event.description);
    record->apparatUID = event.apparatUID;
    // Kept as text, so the row goes on showing the source as it was when the event was applied.
    record->sourceText = GetEventSourceText(m_kernel, event.apparatUID, event.address);

    // The views learn of the row when the turn ends.
    m_store.Add(record);
    // The container ignores UID 0.
    if (IItemsContainer* items = m_kernel->GetItemsContainer())
        items->UpdateItemEventCount(record->apparatUID, record->priority, true);
}

void CChrondaModel::AnnounceChanged(QList<int> rows)
{
    // One announcement per run of rows: the pages' proxies handle a run at once, while row by
    // row they would rework their whole mapping for every row.
    std::sort(rows.begin(), rows.end());
    // Rows 7, 3, 4, 4, 9 are sorted to 3, 4, 4, 7, 9 and announced as 3 to 4, 7 and 9. The
    // comparison with "at most one more" lets a duplicate stay inside its run.
    for (qsizetype first = 0; first < rows.size();) {
        qsizetype last = first;
        while (last + 1 < rows.size() && rows.at(last + 1) <= rows.at(last) + 1)
            ++last;
        // Column 0 alone, as confirming changes no other text.
        emit dataChanged(index(rows.at(first), 0), index(rows.at(last), 0));
        first = last + 1;
    }
}

// A selection may hold several cells of one row. The repeats do no harm: the store lowers the
// counter at the first confirmation only, and AnnounceChanged merges them.
void CChrondaModel::ConfirmRows(const QModelIndexList& indexes)
{
    QList<int> rows;
    rows.reserve(indexes.size());
    for (const QModelIndex& modelIndex : indexes) {
        if (modelIndex.isValid() && modelIndex.column() < kColumnCount && modelIndex.row() < m_shownRows)
            rows.append(modelIndex.row());
    }
    m_store.ConfirmRows(rows);
    AnnounceChanged(rows);
}

quint64 CChrondaModel::ApparatUIDOfIndex(const QModelIndex& index) const
{
    if (!index.isValid() || index.column() >= kColumnCount)
        return 0;
    const LogRecord* record = m_store.At(index.row());
    return record ? record->apparatUID : 0;
}

void CChrondaModel::RefreshAll()
{
    const int rows = m_shownRows;
    if (rows > 0)
        emit dataChanged(index(0, 0), index(rows - 1, 0));
}

// With pollEventsOnly the confirmation notifies the items container, so the leave to hold its lock
// does not extend to that case.
void CChrondaModel::ConfirmAllOfApparat(quint64 uid, bool pollEventsOnly)
{
    const QList<LogRecord*> rows = m_store.UnconfirmedOfApparat(uid);
    QList<int> changed;
    changed.reserve(rows.size());
    for (LogRecord* record : rows) {
        if (!pollEventsOnly)
            m_store.Confirm(record, true);
        else if (IsPollEvent(record->identifier))
            m_store.Confirm(record, false);
        // Rows passed over by pollEventsOnly are announced as well, which merely redraws them.
        changed.append(record->row);
    }
    AnnounceChanged(changed);
}

// After success the rows are still in the store's save in progress: the caller must end it with
// CommitSaved or ClearSaved. After a failure they are already back among the unsaved.
bool CChrondaModel::WriteUnsaved()
{
    const QList<LogRecord*> unsaved = m_store.TakeUnsaved();
    // Read at every save: the operator may have changed it.
    ISettings* settings = m_kernel->GetSettings();
    const QString fileName = settings ? settings->GetEventLogFileName() : QString();
    const bool written = WriteLogRecords(fileName, unsaved);
    if (!written)
        m_store.RestoreUnsaved();
    return written;
}

void CChrondaModel::SaveUnsaved()
{
    if (WriteUnsaved())
        m_store.CommitSaved();
}

void CChrondaModel::SaveAndClear()
{
    if (!WriteUnsaved())
        return;
    const int rows = m_shownRows;
    // Announced while the records still exist, since views may read them until the removal begins.
    // An empty log is left out because 0 to -1 is no valid range.
    if (rows > 0)
        beginRemoveRows(QModelIndex(), 0, rows - 1);
    // Also confirms the rows still unconfirmed, so the devices' counters do not keep counting
    // deleted rows.
    m_store.ClearSaved();
    m_shownRows = m_store.RowCount();
    if (rows > 0)
        endRemoveRows();
}
