#pragma once

#include "ApparatUID.h"
#include "BuiltInEventTemplates.h"
#include "CSyslogSender.h"
#include "EventPriorityProperties.h"
#include "IEventTypes.h"
#include "MailingParams.h"
#include "RaisedEvent.h"

#include <QAbstractItemModel>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QStringList>
#include <QVariant>

#include <atomic>

class EventTypeEntry;
class IEventSink;
class IKernel;
struct EventTreeNode;

// The registry of event types: a tree of groups holding types for the event types view,
// the index of the types by numeric OID, the unknown type "default", the priorities, the
// mailing groups and the dispatch of raised events.
//
// Locks: the dispatch lock is held for a whole dispatch and is always taken before the
// tree lock; the tree lock guards the tree, the index and the entries' records. Neither is
// recursive. The tree, the priorities and the mailing groups change on the GUI thread only.
class CEventsModel : public QAbstractItemModel, public IEventTypes
{
    Q_OBJECT

public:
    // The sink, which the kernel provides, receives the log hand-over and gives the syslog
    // settings; without it events are neither logged nor sent to syslog.
    CEventsModel(IKernel* kernel, IEventSink* sink);
    ~CEventsModel() override;

    bool GetEventTypeProperties(const QString& identifier, EventTypeProperties* properties) const override;
    void SetEventTypeProperties(const QString& identifier, const EventTypeProperties* properties) override;
    QStringList GetEventTypeNames() const override;
    QString GetPriorityName(int priority) const override;
    EventLoggingRules GetDefaultLoggingRules(int loggingPolicy) const override;
    void DropMissingMailingGroups() override;

    // Handles one raised event on the calling thread. While a rebuild runs the event is
    // kept and dispatched by the rebuild, in order, right after it.
    void ProcessEvent(const QString& identifier, const QList<QVariant>& parameters, ApparatUID sourceUID,
                      const QHostAddress& source);
    // GUI thread. Replaces every type but the unknown one with fresh entries from the
    // groups (group name to identifiers), then dispatches the events kept meanwhile.
    void RebuildTree(const QMap<QString, QStringList>& groups);
    // "default" gives the unknown entry; other identifiers are resolved to their numeric
    // OID. Null when no type has it. The caller holds the tree lock or is the GUI thread.
    EventTypeEntry* FindEntry(const QString& identifier) const;

    bool IsModified() const;
    void SetModified(bool modified);

    // A default record for a priority without one. Takes no lock.
    EventPriorityProperties GetPriorityProperties(int priority) const;
    void SetPriorityProperties(const QMap<int, EventPriorityProperties>& properties);
    // Puts the seven built-in records in, keeping records of other priorities.
    void SetDefaultPriorityProperties();
    // Default priorities, the unknown type reset, no mailing groups; the modified flag stays.
    void ResetEventSettings();

    QMap<QString, MailingParams> GetMailingGroups() const;
    void SetMailingGroups(const QMap<QString, MailingParams>& groups);
    // Whether the unknown type or an indexed type names the group, sending or not.
    bool IsMailingGroupUsed(const QString& name) const;
    void RenameMailingGroup(const QString& oldName, const QString& newName);

    // The entry that a type row's EditRole data refers to; null for any other index.
    static EventTypeEntry* EntryFromIndex(const QModelIndex& index);

    IEventSink* EventSink() const { return m_sink; }
    QMutex* TreeLock() const { return &m_treeLock; }

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

public slots:
    // GUI thread. Puts one line in the events log saying how many event mails the full mail
    // queue dropped. Connected to the process-wide mail sender's MailsDropped when it exists.
    void OnMailsDropped(quint64 count);

signals:
    // Declared for the kernel's connection to the items container; never emitted here.
    void ItemEventChanged(quint64 SourceUID, bool Value);

private:
    // Deletes every group, type node and entry but the unknown one, and puts back the
    // first group holding "default". The caller holds the tree lock.
    void ClearTree();
    void DeleteTree();
    EventTreeNode* AppendNode(EventTreeNode* parent, const QString& name, bool isTypeNode, EventTypeEntry* entry);
    // The caller holds the dispatch lock and the tree lock.
    void Dispatch(const RaisedEvent& event);
    void DispatchPendingEvents();
    static EventTreeNode* NodeOf(const QModelIndex& index);

    mutable QMutex m_dispatchLock;
    mutable QMutex m_treeLock;
    // Guarded by the dispatch lock: events arriving while a rebuild runs, and whether one runs.
    QList<RaisedEvent> m_pending;
    bool m_holdEvents = false;
    IKernel* m_kernel;
    IEventSink* m_sink;
    EventTreeNode* m_root;
    QMap<QString, EventTypeEntry*> m_index;
    EventTypeEntry* m_unknown;
    QMap<int, EventPriorityProperties> m_priorities;
    QMap<QString, MailingParams> m_mailingGroups;
    std::atomic<bool> m_modified{false};
    CSyslogSender m_syslog;
    BuiltInEventTemplates m_builtInTemplates;
};
