/*
 * Keeps event types as a two-level tree for Qt views and dispatches raised events to them.
 * ProcessEvent queues an event while a rebuild runs, or else passes it to Dispatch, which finds
 * the entry by numeric OID, has it notify the user and may send a syslog line. RebuildTree turns
 * queuing on, replaces nodes and index under the tree lock, then drains the queue. The unknown
 * entry lives as long as the model and reappears in each rebuilt tree, so deleting the tree skips
 * it.
 */
#include "CEventsModel.h"

#include "CUserNotification_SendMail.h"
#include "EventTreeNode.h"
#include "EventTypeEntry.h"
#include "FormatEventDescription.h"
#include "GetEventSourceText.h"
#include "IEventSink.h"
#include "IKernel.h"
#include "ISMIData.h"

#include <QDateTime>
#include <QMutexLocker>

namespace {

struct DefaultPriority
{
    int priority;
    int markerShape;
    const char* itemColour;
    const char* logLineColour;
};

const DefaultPriority kDefaultPriorities[] = {
    {0, 0, "#AAAAAA", "black"},   {1, 0, "#00FF00", "black"},   {2, 1, "#0000C8", "#0000C8"},
    {3, 3, "#AA00D5", "#AA00D5"}, {4, 4, "#C86400", "#C86400"}, {5, 5, "#C80088", "#C80088"},
    {6, 5, "#C80000", "#C80000"},
};

constexpr int kSyslogFacility = 1;
constexpr int kSyslogSeverity = 6;

} // namespace

CEventsModel::CEventsModel(IKernel* kernel, IEventSink* sink)
    : m_kernel(kernel)
    , m_sink(sink)
    , m_root(new EventTreeNode)
{
    SetDefaultPriorityProperties();
    const EventTypeProperties blank{QString(), QString()};
    m_unknown = new EventTypeEntry(this, kernel, &blank);
    m_unknown->ResetUnknown();
    // An empty rebuild makes the first group and its "default" row. Both m_root and m_unknown must
    // exist by now, since ClearTree uses them.
    RebuildTree({});
    // The sender is looked up once, here, so it has to exist before the model to be connected.
    // MailsDropped is emitted on the mail thread, and the automatic connection queues the slot to
    // the model's own thread.
    if (CUserNotification_SendMail* mail = CUserNotification_SendMail::Instance())
        connect(mail, &CUserNotification_SendMail::MailsDropped, this, &CEventsModel::OnMailsDropped);
}

void CEventsModel::OnMailsDropped(quint64 count)
{
    if (!m_kernel)
        return;
    const QString text = tr("Не отправлено писем-уведомлений из-за переполнения очереди: %1. Проверьте, что "
                            "почтовый сервер доступен, и отключите отправку почты для частых событий.")
                             .arg(count);
    m_kernel->RaiseEvent(QStringLiteral("zelvaneQuaxelEventInformation"), {text}, 0, QHostAddress(), false);
}

CEventsModel::~CEventsModel()
{
    // DeleteTree walks m_root and compares entries with m_unknown, so these two are deleted after
    // it.
    DeleteTree();
    delete m_root;
    delete m_unknown;
}

bool CEventsModel::GetEventTypeProperties(const QString& identifier, EventTypeProperties* properties) const
{
    QMutexLocker lock(&m_treeLock);
    const EventTypeEntry* entry = FindEntry(identifier);
    if (!entry)
        return false;
    entry->GetProperties(properties);
    return true;
}

void CEventsModel::SetEventTypeProperties(const QString& identifier, const EventTypeProperties* properties)
{
    QMutexLocker lock(&m_treeLock);
    EventTypeEntry* entry = FindEntry(identifier);
    if (!entry)
        return;
    // Stored settings come from a configuration that may have been made in another
    // language: a built-in template among them reads in the current one.
    const QString messageTemplate =
        m_builtInTemplates.Localised(entry->Properties().identifier, properties->messageTemplate);
    // The copy overwrites the whole record, identifier included. The localised template is
    // therefore worked out from the entry's own identifier beforehand and put back afterwards.
    entry->Properties() = *properties;
    entry->Properties().messageTemplate = messageTemplate;
}

QStringList CEventsModel::GetEventTypeNames() const
{
    QMutexLocker lock(&m_treeLock);
    QStringList names;
    for (const EventTreeNode* group : m_root->children) {
        for (const EventTreeNode* type : group->children)
            names.append(type->name);
    }
    return names;
}

QString CEventsModel::GetPriorityName(int priority) const
{
    switch (priority) {
    case 0:
        return tr("0 - Информационный");
    case 1:
        return tr("1 - Нормальный");
    case 2:
        return tr("2 - Предупредительный");
    case 3:
        return tr("3 - Малозначительный");
    case 4:
        return tr("4 - Значительный");
    case 5:
        return tr("5 - Серьезный");
    case 6:
        return tr("6 - Критичный");
    default:
        return tr("* - Неизвестный");
    }
}

EventLoggingRules CEventsModel::GetDefaultLoggingRules(int loggingPolicy) const
{
    switch (loggingPolicy) {
    case 0:
    case 2:
        return {1, false, 0, true};
    case 1:
        return {2, true, 2, true};
    default:
        return {0, false, 0, true};
    }
}

void CEventsModel::DropMissingMailingGroups()
{
    QMutexLocker lock(&m_treeLock);
    // A type naming a group that no longer exists first loses the name and then, the name now
    // being empty, its sendMail flag. A type that had no group loses the flag as well.
    auto drop = [this](EventTypeProperties& properties) {
        if (!m_mailingGroups.contains(properties.mailingGroup))
            properties.mailingGroup.clear();
        if (properties.mailingGroup.isEmpty())
            properties.sendMail = false;
    };
    drop(m_unknown->Properties());
    for (EventTypeEntry* entry : std::as_const(m_index))
        drop(entry->Properties());
}

void CEventsModel::ProcessEvent(const QString& identifier, const QList<QVariant>& parameters, ApparatUID sourceUID,
                                const QHostAddress& source)
{
    QMutexLocker dispatchLock(&m_dispatchLock);
    const RaisedEvent event{identifier, parameters, sourceUID, source};
    // The flag is tested under the same lock that RebuildTree sets it under, so an event is either
    // dispatched before the rebuild touches the tree or kept for afterwards.
    if (m_holdEvents) {
        m_pending.append(event);
        return;
    }
    QMutexLocker treeLock(&m_treeLock);
    Dispatch(event);
}

void CEventsModel::Dispatch(const RaisedEvent& event)
{
    EventTypeEntry* entry = FindEntry(event.identifier);
    // The first element is reserved for a name: the type's identifier when it has no template, the
    // raised identifier for an unknown type, otherwise an empty string. The event's own parameters
    // thus start at position 1; a and b raised for a type with a template give "", a, b.
    QList<QVariant> parameters;
    parameters.reserve(event.params.size() + 1);
    if (entry) {
        // A type without a template of its own (as every notification that the MIB
        // defines starts) is named by its MIB name in the text.
        const EventTypeProperties& type = entry->Properties();
        parameters.append(type.messageTemplate.isEmpty() ? type.identifier : QString());
    } else {
        entry = m_unknown;
        parameters.append(event.identifier);
    }
    parameters.append(event.params);
    entry->NotifyUser(parameters, event.sourceUID, event.source);

    // The entry has been notified by now, whatever the syslog settings are; a missing sink or
    // disabled syslog only skips the line below.
    if (!m_sink)
        return;
    const SyslogParams syslog = m_sink->GetSyslogParams();
    if (!syslog.use)
        return;
    const QString text = GetEventSourceText(m_kernel, event.sourceUID, event.source) + QStringLiteral(" - ")
                         + FormatEventDescription(entry->Properties().messageTemplate, parameters);
    // The time stamp is that of the dispatch, so an event kept during a rebuild carries the time
    // it was sent on, not the time it was raised.
    m_syslog.Send(QHostAddress(syslog.serverAddress), syslog.port, QDateTime::currentDateTime(), text, kSyslogFacility,
                  kSyslogSeverity);
}

void CEventsModel::RebuildTree(const QMap<QString, QStringList>& groups)
{
    // From here on events are kept; taking the dispatch lock also waits for a dispatch
    // in progress. The tree lock is never waited for while the dispatch lock is held by
    // the rebuild, so the lock order stays dispatch before tree everywhere.
    {
        QMutexLocker dispatchLock(&m_dispatchLock);
        m_holdEvents = true;
    }
    // The reset signals go out with no lock held: slots may ask the model.
    beginResetModel();
    {
        QMutexLocker treeLock(&m_treeLock);
        ClearTree();
        ISMIData* smi = m_kernel ? m_kernel->GetSMIData() : nullptr;
        const QString ungrouped = tr("Без группировки");
        for (auto group = groups.cbegin(); group != groups.cend(); ++group) {
            // ClearTree has just put the ungrouped node first, so a group with that translated
            // name joins it instead of creating a second one. This relies on that node being at
            // position 0.
            EventTreeNode* groupNode =
                group.key() == ungrouped ? m_root->children.first() : AppendNode(m_root, group.key(), false, nullptr);
            for (const QString& identifier : group.value()) {
                const QString numericOid = smi ? smi->ResolveOid(identifier, QString()) : QString();
                const EventTypeProperties initial(numericOid, identifier);
                auto* entry = new EventTypeEntry(this, m_kernel, &initial);
                // The node is added before the OID is tested, so an unresolved identifier still
                // shows in the view and DeleteTree frees its entry, though FindEntry cannot return
                // it. When two identifiers resolve to one OID, both keep their rows and the later
                // entry takes the index key.
                AppendNode(groupNode, identifier, true, entry);
                // An identifier the MIB cannot resolve must not catch every other
                // unresolvable identifier under the empty key.
                if (!numericOid.isEmpty())
                    m_index.insert(numericOid, entry);
            }
        }
    }
    endResetModel();
    // Kept events go out only now, against the new entries and after the views have finished
    // resetting.
    DispatchPendingEvents();
}

void CEventsModel::DispatchPendingEvents()
{
    // One at a time under both locks, so events raised meanwhile line up behind them.
    for (;;) {
        QMutexLocker dispatchLock(&m_dispatchLock);
        // Testing for an empty queue and ending the hold happen in one hold of the dispatch lock.
        // Otherwise an event could be queued between the two steps with nobody left to dispatch
        // it.
        if (m_pending.isEmpty()) {
            m_holdEvents = false;
            return;
        }
        const RaisedEvent event = m_pending.takeFirst();
        QMutexLocker treeLock(&m_treeLock);
        Dispatch(event);
    }
}

EventTypeEntry* CEventsModel::FindEntry(const QString& identifier) const
{
    // "default" is answered before the index and the SMI data are consulted, so it works with an
    // empty index and without a kernel. Other identifiers are looked up by the numeric OID they
    // resolve to, so different names for one OID reach the same entry.
    if (identifier == GetDefaultEventTypeId())
        return m_unknown;
    if (m_index.isEmpty())
        return nullptr;
    ISMIData* smi = m_kernel ? m_kernel->GetSMIData() : nullptr;
    if (!smi)
        return nullptr;
    const QString numericOid = smi->ResolveOid(identifier, QString());
    if (numericOid.isEmpty())
        return nullptr;
    return m_index.value(numericOid, nullptr);
}

void CEventsModel::ClearTree()
{
    DeleteTree();
    EventTreeNode* group = AppendNode(m_root, tr("Без группировки"), false, nullptr);
    AppendNode(group, GetDefaultEventTypeId(), true, m_unknown);
}

// Type nodes own their entries, except for the unknown one. The index only borrows the pointers,
// so it is emptied together with the tree and keeps none that dangle. The root node itself stays
// for reuse.
void CEventsModel::DeleteTree()
{
    for (EventTreeNode* group : std::as_const(m_root->children)) {
        for (EventTreeNode* type : std::as_const(group->children)) {
            if (type->entry != m_unknown)
                delete type->entry;
            delete type;
        }
        delete group;
    }
    m_root->children.clear();
    m_index.clear();
}

EventTreeNode* CEventsModel::AppendNode(EventTreeNode* parent, const QString& name, bool isTypeNode,
                                        EventTypeEntry* entry)
{
    auto* node = new EventTreeNode;
    node->parentNode = parent;
    // The row is the child count before the append, so the third child gets row 2. parent()
    // depends on it staying correct, which holds because nodes are appended at the end and deleted
    // all together.
    node->row = int(parent->children.size());
    node->name = name;
    node->isTypeNode = isTypeNode;
    node->entry = entry;
    parent->children.append(node);
    return node;
}

bool CEventsModel::IsModified() const
{
    return m_modified;
}

void CEventsModel::SetModified(bool modified)
{
    m_modified = modified;
}

EventPriorityProperties CEventsModel::GetPriorityProperties(int priority) const
{
    return m_priorities.value(priority);
}

void CEventsModel::SetPriorityProperties(const QMap<int, EventPriorityProperties>& properties)
{
    m_priorities = properties;
    SetModified(true);
}

void CEventsModel::SetDefaultPriorityProperties()
{
    for (const DefaultPriority& d : kDefaultPriorities) {
        m_priorities.insert(
            d.priority, {d.markerShape, QColor(QLatin1String(d.itemColour)), QColor(QLatin1String(d.logLineColour))});
    }
}

void CEventsModel::ResetEventSettings()
{
    QMutexLocker lock(&m_treeLock);
    // Clearing first removes records for priorities outside 0 to 6, which
    // SetDefaultPriorityProperties alone would keep.
    m_priorities.clear();
    SetDefaultPriorityProperties();
    m_unknown->ResetUnknown();
    m_mailingGroups.clear();
}

QMap<QString, MailingParams> CEventsModel::GetMailingGroups() const
{
    return m_mailingGroups;
}

void CEventsModel::SetMailingGroups(const QMap<QString, MailingParams>& groups)
{
    m_mailingGroups = groups;
    SetModified(true);
}

bool CEventsModel::IsMailingGroupUsed(const QString& name) const
{
    QMutexLocker lock(&m_treeLock);
    if (m_unknown->Properties().mailingGroup == name)
        return true;
    for (const EventTypeEntry* entry : m_index) {
        if (entry->Properties().mailingGroup == name)
            return true;
    }
    return false;
}

void CEventsModel::RenameMailingGroup(const QString& oldName, const QString& newName)
{
    QMutexLocker lock(&m_treeLock);
    // Only the references held by the types change here. The key in m_mailingGroups is replaced
    // separately through SetMailingGroups, and the modified flag is left alone.
    auto rename = [&](EventTypeProperties& properties) {
        if (properties.mailingGroup == oldName)
            properties.mailingGroup = newName;
    };
    rename(m_unknown->Properties());
    for (EventTypeEntry* entry : std::as_const(m_index))
        rename(entry->Properties());
}

EventTypeEntry* CEventsModel::EntryFromIndex(const QModelIndex& index)
{
    const QVariant handle = index.data(Qt::EditRole);
    // The data is turned into a pointer only if the index belongs directly to a CEventsModel; an
    // index of a proxy model fails the cast even when it forwards the data. Group rows have no
    // EditRole data and so give null.
    if (!handle.isValid() || !index.model() || !qobject_cast<const CEventsModel*>(index.model()))
        return nullptr;
    return reinterpret_cast<EventTypeEntry*>(handle.value<quintptr>());
}

EventTreeNode* CEventsModel::NodeOf(const QModelIndex& index)
{
    return static_cast<EventTreeNode*>(index.internalPointer());
}

QModelIndex CEventsModel::index(int row, int column, const QModelIndex& parent) const
{
    // hasIndex checks the position against rowCount and columnCount, so at(row) stays in range.
    // The node pointer put in the index is what NodeOf reads back; a rebuild frees the nodes,
    // hence the model reset around it.
    if (!hasIndex(row, column, parent))
        return {};
    const EventTreeNode* parentNode = parent.isValid() ? NodeOf(parent) : m_root;
    return createIndex(row, column, parentNode->children.at(row));
}

QModelIndex CEventsModel::parent(const QModelIndex& index) const
{
    if (!index.isValid())
        return {};
    EventTreeNode* parentNode = NodeOf(index)->parentNode;
    // The root is hidden from views and stands for the invalid index, so groups report no parent
    // and type rows report their group.
    if (!parentNode || parentNode == m_root)
        return {};
    return createIndex(parentNode->row, 0, parentNode);
}

int CEventsModel::rowCount(const QModelIndex& parent) const
{
    // By Qt's convention only column 0 has children. An invalid parent has column -1, passes this
    // test and means the root.
    if (parent.column() > 0)
        return 0;
    const EventTreeNode* node = parent.isValid() ? NodeOf(parent) : m_root;
    return node->isTypeNode ? 0 : int(node->children.size());
}

int CEventsModel::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant CEventsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.column() != 0)
        return {};
    const EventTreeNode* node = NodeOf(index);
    if (role == Qt::DisplayRole)
        return node->name;
    // The entry's address travels as an integer for EntryFromIndex to turn back. Except for the
    // unknown entry, it is valid only until the next rebuild.
    if (role == Qt::EditRole && node->isTypeNode)
        return QVariant::fromValue(reinterpret_cast<quintptr>(node->entry));
    return {};
}

Qt::ItemFlags CEventsModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}
