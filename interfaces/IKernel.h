#pragma once

#include "EventPriorityProperties.h"
#include "EventTypeProperties.h"
#include "MailingParams.h"
#include "SchemePosition.h"

#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

class COidTreeModel;
class IEventTypes;
class IItemsContainer;
class ISMIData;
class ISNMP;
class ISNMPcHubnames;
class ISettings;
class MibTrapCollector;
class QPixmap;
class QWidget;

// The application hub: the only object a module receives. The vtable order is shared
// with the modules' builds. GUI thread unless an operation says otherwise.
class IKernel : public QObject
{
    Q_OBJECT

public:
    // Never null: an unknown name gives a placeholder showing the name. The kernel owns it.
    virtual QPixmap* GetPixmap(const QString& name) = 0;
    // Clears the list, then adds every picture name matching the wildcard pattern.
    virtual void EnumPixmapNames(const QString& pattern, QStringList* names) = 0;
    virtual QWidget* GetMainWindow() = 0;
    // Any thread.
    virtual ISettings* GetSettings() = 0;
    // Any thread; null before initialisation and when it stopped at the user accounts.
    virtual IItemsContainer* GetItemsContainer() = 0;
    virtual ISMIData* GetSMIData() = 0;
    virtual ISNMP* GetSNMP() = 0;
    // Any thread; null while closing.
    virtual IEventTypes* GetEventTypes() = 0;
    virtual void ConfirmAllApparatEvents(quint64 apparatUID, bool pollEventsOnly) = 0;
    // The main window's title becomes the text followed by the program's suffix.
    virtual void SetWindowTitle(QString text) = 0;
    // A UserRole code; 0 while nobody is logged in.
    virtual int GetUserRole() = 0;
    virtual COidTreeModel* GetOidTreeModel() = 0;
    // Replaces (and deletes) the current MIB tree model; the collector must outlive the call.
    virtual COidTreeModel* CreateOidTreeModel(MibTrapCollector* collector) = 0;
    // Parameters shared between the program and the modules; the list grows with null entries.
    virtual void SetParameter(int index, QVariant value) = 0;
    // Null beyond the end of the list.
    virtual QVariant GetParameter(int index) = 0;
    // Sets parameters 0..3 and triggers the action named "ApparatureSNMPOidAction", if any.
    virtual void RunOidAction(quint64 apparatUID, QStringList oids, bool tableModel, int refreshSeconds) = 0;
    virtual ISNMPcHubnames* GetSNMPcHubnames() = 0;
    virtual bool IsModified() = 0;
    virtual void ClearModified() = 0;
    // Any thread.
    virtual bool IsClosing() = 0;
    // Any thread. With noWait, an event that finds another event being handled is dropped.
    virtual void RaiseEvent(QString eventTypeId, QList<QVariant> parameters, quint64 sourceUID,
                            QHostAddress sourceAddress, bool noWait) = 0;
    // Any thread; a default record for a priority not cached.
    virtual EventPriorityProperties GetPriorityProperties(int priority) = 0;
    virtual void SetPriorityProperties(QMap<int, EventPriorityProperties> properties) = 0;
    // Any thread; a default record for an unknown group.
    virtual MailingParams GetMailingParams(QString groupName) = 0;
    virtual void SetMailingGroups(QMap<QString, MailingParams> groups) = 0;
    virtual QMap<QString, MailingParams> GetMailingGroups() = 0;
    // Every event type as it was when the kernel began to close; empty before.
    virtual QList<EventTypeProperties> GetEventTypesSnapshot() = 0;
    virtual void ResetEventSettings() = 0;
    // Item UID to the positions of its picture on every map that shows it.
    virtual QMap<quint64, QList<SchemePosition>> GetItemPositions() = 0;
    virtual void SetItemPositions(QMap<quint64, QList<SchemePosition>> positions) = 0;
    ~IKernel() override = default;

signals:
    void EventPrioritiesPropertiesChanged();
};
