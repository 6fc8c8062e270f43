#include "CChrondaModel.h"

#include "FormatEventDescription.h"
#include "GetEventSourceText.h"
#include "IEventTypes.h"
#include "IItemsContainer.h"
#include "IKernel.h"
#include "ISettings.h"
#include "LogFile.h"
#include "LogRecord.h"
#include "PendingLogEvent.h"

#include <QBrush>

#include <algorithm>
#include <memory>
#include <utility>

namespace {

constexpr int kColumnCount = 5;
constexpr int kUserDefinedPolicy = 3;

bool IsPollEvent(const QString& identifier)
{
    return identifier == QLatin1String("zelvaneQuaxelEventPollGood")
           || identifier == QLatin1String("zelvaneQuaxelEventPollBad");
}

} // namespace

CChrondaModel::CChrondaModel(IKernel* kernel, QObject* parent)
    : QAbstractTableModel(parent)
    , m_kernel(kernel)
    , m_store(kernel)
{
    m_batchTimer.setSingleShot(true);
    connect(&m_batchTimer, &QTimer::timeout, this, &CChrondaModel::OnBatchTimer);
}

CChrondaModel::~CChrondaModel() = default;

int CChrondaModel::rowCount(const QModelIndex& parent) const
{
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
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case 0:
        return record->confirmed ? tr("Да") : tr("Нет");
    case 1: {
        IEventTypes* types = m_kernel->GetEventTypes();
        return types ? types->GetPriorityName(record->priority) : QString();
    }
    case 2:
        return LogDateText(record->timestamp) + QLatin1Char(' ') + LogTimeText(record->timestamp);
    case 3:
        return record->sourceText;
    default:
        return record->description;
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

void CChrondaModel::LogEventSlot(void* pending)
{
    m_batch.emplace_back(static_cast<PendingLogEvent*>(pending));
    if (m_batchTimer.isActive())
        return;
    const qint64 since = m_sinceBatch.isValid() ? m_sinceBatch.elapsed() : kMinBatchIntervalMs;
    m_batchTimer.start(int(std::max<qint64>(0, kMinBatchIntervalMs - since)));
}

void CChrondaModel::OnBatchTimer()
{
    m_sinceBatch.start();
    ApplyBatch();
}

void CChrondaModel::ApplyBatch()
{
    if (m_batch.empty())
        return;
    m_batchTimer.stop();
    const std::vector<std::unique_ptr<PendingLogEvent>> batch = std::exchange(m_batch, {});
    // Each event's rules see the rows of the events before it, shown yet or not.
    for (const std::unique_ptr<PendingLogEvent>& event : batch)
        ApplyLoggingRules(*event);
    ShowAddedRows();
}

void CChrondaModel::ShowAddedRows()
{
    const int first = m_shownRows;
    const int last = m_store.RowCount() - 1;
    if (last < first)
        return;
    beginInsertRows(QModelIndex(), first, last);
    m_shownRows = last + 1;
    endInsertRows();
    for (int row = first; row <= last; ++row)
        emit RowAdded(index(row, 0));
}

void CChrondaModel::ApplyLoggingRules(const PendingLogEvent& event)
{
    // Also drops events raised before the closing began that only now reach us.
    if (m_kernel->IsClosing())
        return;
    const EventTypeProperties& type = event.type;
    EventLoggingRules rules;
    if (type.loggingPolicy == kUserDefinedPolicy) {
        rules = type.userRules;
    } else {
        IEventTypes* types = m_kernel->GetEventTypes();
        if (!types)
            return;
        rules = types->GetDefaultLoggingRules(type.loggingPolicy);
    }

    if (rules.addMode == 1 || (rules.addMode == 2 && !m_store.HasUnconfirmed(type.identifier, event.apparatUID)))
        InsertRecord(event);

    if (!rules.confirmEarlier)
        return;
    QStringList identifiers;
    if (rules.confirmTypes == 0) {
        identifiers.append(type.identifier);
    } else if (rules.confirmTypes == 2) {
        // An empty list would read as every type; a type that lists nothing confirms nothing.
        if (type.identifiersToConfirm.isEmpty())
            return;
        identifiers = type.identifiersToConfirm;
    }
    const std::optional<quint64> source =
        rules.sameSourceOnly ? std::optional<quint64>(event.apparatUID) : std::nullopt;
    const QList<LogRecord*> rows = m_store.Unconfirmed(identifiers, source);
    // A row is shown unconfirmed before it is confirmed, so that it passes through the
    // current events like any other; this ends the batch's insertion early.
    if (std::any_of(rows.cbegin(), rows.cend(), [this](const LogRecord* record) { return record->row >= m_shownRows; }))
        ShowAddedRows();
    for (LogRecord* record : rows) {
        m_store.Confirm(record, false);
        AnnounceChanged(record);
    }
}

void CChrondaModel::InsertRecord(const PendingLogEvent& event)
{
    auto* record = new LogRecord;
    record->identifier = event.type.identifier;
    record->timestamp = QDateTime::currentDateTime();
    record->priority = event.type.priority;
    record->description = FormatEventDescription(event.type.messageTemplate, event.parameters);
    record->apparatUID = event.apparatUID;
    record->sourceText = GetEventSourceText(m_kernel, event.apparatUID, event.address);

    // The views learn of the row when the batch ends.
    m_store.Add(record);
    // The container ignores UID 0.
    if (IItemsContainer* items = m_kernel->GetItemsContainer())
        items->UpdateItemEventCount(record->apparatUID, record->priority, true);
}

void CChrondaModel::AnnounceChanged(const LogRecord* record)
{
    const QModelIndex changed = index(record->row, 0);
    emit dataChanged(changed, changed);
}

void CChrondaModel::ConfirmRows(const QModelIndexList& indexes)
{
    for (const QModelIndex& modelIndex : indexes) {
        if (!modelIndex.isValid() || modelIndex.column() >= kColumnCount)
            continue;
        if (LogRecord* record = m_store.At(modelIndex.row())) {
            m_store.Confirm(record, false);
            AnnounceChanged(record);
        }
    }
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

void CChrondaModel::ConfirmAllOfApparat(quint64 uid, bool pollEventsOnly)
{
    const QList<LogRecord*> rows = m_store.UnconfirmedOfApparat(uid);
    for (LogRecord* record : rows) {
        if (!pollEventsOnly)
            m_store.Confirm(record, true);
        else if (IsPollEvent(record->identifier))
            m_store.Confirm(record, false);
    }
    for (const LogRecord* record : rows)
        AnnounceChanged(record);
}

bool CChrondaModel::WriteUnsaved()
{
    QStringList lines;
    for (const LogRecord* record : m_store.TakeUnsaved())
        lines.append(FormatLogLine(*record));
    // Read at every save: the operator may have changed it.
    ISettings* settings = m_kernel->GetSettings();
    const QString fileName = settings ? settings->GetEventLogFileName() : QString();
    const bool written = WriteLogLines(fileName, lines);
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
    if (rows > 0)
        beginRemoveRows(QModelIndex(), 0, rows - 1);
    m_store.ClearSaved();
    m_shownRows = m_store.RowCount();
    if (rows > 0)
        endRemoveRows();
}
