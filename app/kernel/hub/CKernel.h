#pragma once

#include "CConfigActions.h"
#include "CPixmapManager.h"
#include "CSMIData.h"
#include "CSettings.h"
#include "CSnmp.h"
#include "IEventSink.h"
#include "IKernel.h"
#include "StartupMessage.h"

#include <QList>
#include <QMap>
#include <QMutex>

#include <atomic>

class CAuthorise;
class CBaseAction;
class CEventsModel;
class CItemsContainer;
class CModuleManager;
class CSNMPcHubnames;
class IItemStore;
class IItemsContainerHost;
struct UiParams;

// The hub of the program: owns every service and the modules, builds them when the main
// window starts and shuts them down when it closes. Modules reach everything through it.
class CKernel : public IKernel, public IEventSink
{
    Q_OBJECT

public:
    CKernel();
    ~CKernel() override;
    CKernel(const CKernel&) = delete;
    CKernel& operator=(const CKernel&) = delete;

    QPixmap* GetPixmap(const QString& name) override;
    void EnumPixmapNames(const QString& pattern, QStringList* names) override;
    QWidget* GetMainWindow() override;
    ISettings* GetSettings() override;
    IItemsContainer* GetItemsContainer() override;
    ISMIData* GetSMIData() override;
    ISNMP* GetSNMP() override;
    IEventTypes* GetEventTypes() override;
    void ConfirmAllApparatEvents(quint64 apparatUID, bool pollEventsOnly) override;
    void SetWindowTitle(QString text) override;
    int GetUserRole() override;
    COidTreeModel* GetOidTreeModel() override;
    COidTreeModel* CreateOidTreeModel(MibTrapCollector* collector) override;
    void SetParameter(int index, QVariant value) override;
    QVariant GetParameter(int index) override;
    void RunOidAction(quint64 apparatUID, QStringList oids, bool tableModel, int refreshSeconds) override;
    ISNMPcHubnames* GetSNMPcHubnames() override;
    bool IsModified() override;
    void ClearModified() override;
    bool IsClosing() override;
    void RaiseEvent(QString eventTypeId, QList<QVariant> parameters, quint64 sourceUID, QHostAddress sourceAddress,
                    bool noWait) override;
    EventPriorityProperties GetPriorityProperties(int priority) override;
    void SetPriorityProperties(QMap<int, EventPriorityProperties> properties) override;
    MailingParams GetMailingParams(QString groupName) override;
    void SetMailingGroups(QMap<QString, MailingParams> groups) override;
    QMap<QString, MailingParams> GetMailingGroups() override;
    QList<EventTypeProperties> GetEventTypesSnapshot() override;
    void ResetEventSettings() override;
    QMap<quint64, QList<SchemePosition>> GetItemPositions() override;
    void SetItemPositions(QMap<quint64, QList<SchemePosition>> positions) override;

    // Builds the services in their fixed order. The host (the main window) receives the
    // items container's views and menus; the module actions are collected into
    // moduleActions, which the kernel also walks for RunOidAction. False when the user
    // accounts could not be initialised: nothing after them exists then.
    bool Init(QWidget* mainWindow, UiParams* tabs, IItemsContainerHost* host, QList<CBaseAction*>* moduleActions);
    // Closing: events are refused from here on, SNMP and the mail sender stop, the
    // configuration may be saved and the modules are told. Runs once.
    void Shutdown();

    void AddStartupMessage(int level, const QString& text, const QString& details = QString());
    // The worst level among the start-up messages; 0 for none.
    int GetStartupLevel() const;
    // One line per message: "[", the level word, "] ", the text.
    void GetStartupMessages(QStringList* lines) const;
    // The details of the messages that have them, one after another; empty for none.
    QString GetStartupDetails() const;
    // The start-up messages have been shown: what the services report from now on goes to
    // the operator at once.
    void EndStartup();

    CEventsModel* GetEventsModel();
    CAuthorise* GetAuthorise();
    // The items container as the item dialog stores into it; null before Init.
    IItemStore* GetItemStore();
    // The items container itself, for the map's history; null before Init.
    CItemsContainer* GetMapItems();
    // The settings store itself, for the syslog settings that ISettings does not carry.
    CSettings* GetSettingsStore() { return &m_settings; }
    CConfigActions* GetConfigActions() { return &m_configActions; }
    // Rebuilds the event types from a MIB reload's notifications by group.
    void RebuildEventTypes(const QMap<QString, QStringList>& typesByGroup);

    // IEventSink: called by the event dispatch on the raising thread.
    void LogEvent(const EventTypeProperties* properties, QList<QVariant> parameters, ApparatUID sourceUID,
                  QHostAddress source) override;
    SyslogParams GetSyslogParams() override;

private:
    // A MIB load's files set aside: among the start-up messages while the program starts,
    // in a box over the main window after that.
    void OnMibFilesSetAside(const QString& title, const QString& intro, const QStringList& lines,
                            const QString& advice);
    // The caller holds the priority mutex, or no other thread runs yet.
    void RefillPriorityCache();

    QWidget* m_mainWindow = nullptr;
    CPixmapManager m_pixmaps;
    CModuleManager* m_modules = nullptr;
    CSettings m_settings;
    CItemsContainer* m_items = nullptr;
    CSMIData m_smiData;
    CSnmp m_snmp;
    CAuthorise* m_authorise = nullptr;
    COidTreeModel* m_oidTreeModel = nullptr;
    CSNMPcHubnames* m_hubnames = nullptr;
    CEventsModel* m_eventsModel = nullptr;
    QMap<int, EventPriorityProperties> m_priorityCache;
    QMutex m_priorityMutex;
    QMap<QString, MailingParams> m_mailingCache;
    QMutex m_mailingMutex;
    QList<EventTypeProperties> m_eventTypesSnapshot;
    QMutex m_eventLock;
    std::atomic<bool> m_closing{false};
    CConfigActions m_configActions;
    QList<StartupMessage> m_startupMessages;
    bool m_starting = true;
    QList<QVariant> m_parameters;
    QMutex m_parameterMutex;
    QList<CBaseAction*>* m_moduleActions = nullptr;
};
