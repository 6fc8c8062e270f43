/*
 * Builds the program's services in a fixed order, hands them out by pointer, passes raised events
 * on and takes the services down at closing. A getter called before Init has made its service
 * returns null, so callers have to check. RaiseEvent sends an event into the events model under
 * the event lock, and the dispatch comes back through LogEvent, which forwards it to the modules.
 * Shutdown takes that same lock and sets the closing flag, after which events are refused; the
 * destructor later deletes what Init built. Priorities and mailing groups are answered from caches
 * with mutexes of their own.
 */
#include "CKernel.h"

#include "CAuthorise.h"
#include "CBaseAction.h"
#include "CEventsModel.h"
#include "CItemsContainer.h"
#include "CModuleManager.h"
#include "COidTreeModel.h"
#include "CSNMPcHubnames.h"
#include "CUserNotification_SendMail.h"
#include "CVirtualObject.h"
#include "IItemsContainerHost.h"
#include "MibSetAsideBox.h"
#include "ProgramFolder.h"
#include "UiParams.h"

#include <QApplication>
#include <QDir>
#include <QMutexLocker>
#include <QThread>
#include <QToolBar>
#include <QWidget>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <mutex>
#include <utility>

namespace {

// How long one try for the event lock waits before the closing flag is read again.
constexpr int EventLockTryMs = 10;

} // namespace

CKernel::CKernel()
{
#ifdef __GLIBC__
    // Memory freed after a flood of events (a cleared events log, the SNMP threads' work)
    // goes back to the system: glibc would otherwise raise the amount of free memory it keeps
    // at the end of a thread's heap with every large block freed, and nothing trims it there.
    mallopt(M_TRIM_THRESHOLD, 128 * 1024);
#endif
    // Direct: a load on another thread is only logged, never shown.
    connect(&m_smiData, &CSMIData::FilesSetAside, this, &CKernel::OnMibFilesSetAside, Qt::DirectConnection);
}

CKernel::~CKernel()
{
    // The SNMP threads call the items container and the events model back: they stop
    // first, whether or not the main window's close has stopped them already.
    m_snmp.Shutdown();
    // Every pointer is cleared before its object goes, so that calls coming back while
    // it is torn down find nothing instead of a half-destroyed service.
    if (CModuleManager* modules = std::exchange(m_modules, nullptr)) {
        modules->DeleteModules();
        delete modules;
    }
    // Deleting null does nothing, so this also fits an Init that stopped at the accounts and left
    // the later pointers null.
    delete std::exchange(m_items, nullptr);
    delete std::exchange(m_authorise, nullptr);
    delete std::exchange(m_oidTreeModel, nullptr);
    delete std::exchange(m_hubnames, nullptr);
    // The events model goes last of the services it calls back, after the modules.
    delete std::exchange(m_eventsModel, nullptr);
}

bool CKernel::Init(QWidget* mainWindow, UiParams* tabs, IItemsContainerHost* host, QList<CBaseAction*>* moduleActions)
{
    m_mainWindow = mainWindow;
    m_moduleActions = moduleActions;

    m_authorise = new CAuthorise(mainWindow);
    // The accounts come first because nothing else is built without them: on failure only
    // m_authorise exists, and the level 2 message tells why.
    if (!m_authorise->Init()) {
        AddStartupMessage(2, m_authorise->FirstRunCancelled()
                                 ? tr("Пароль пользователя root не задан, поэтому программа завершает работу. "
                                      "При следующем запуске она снова попросит задать этот пароль.")
                                 : tr("Не удается инициализировать подсистему авторизации."));
        return false;
    }

    m_pixmaps.Load(mainWindow);

    // Without a host there is no items container, and its getters return null even after a
    // successful Init.
    if (host)
        m_items = new CItemsContainer(host, mainWindow);

    m_snmp.Init(this);
    if (!m_snmp.IsInitialised())
        AddStartupMessage(2, tr("Не удается инициализировать подсистему SNMP."));
    else if (const QString problem = m_snmp.InitProblem(); !problem.isEmpty())
        AddStartupMessage(1, problem);

    // Modules load before the events model and the hub names exist, so GetEventTypes and
    // GetSNMPcHubnames give a module null while it is created and while it makes its pages.
    m_modules = new CModuleManager;
    QStringList errors;
    if (!m_modules->LoadModules(this, &errors)) {
        for (const QString& error : std::as_const(errors))
            AddStartupMessage(1, error);
    }
    if (mainWindow && moduleActions) {
        QStringList refused;
        // The toolbar found here is the fallback for actions whose own places do not exist; it may
        // be null.
        m_modules->InsertModuleActions(mainWindow, mainWindow->findChild<QToolBar*>(QStringLiteral("commonToolbar")),
                                       moduleActions, &refused);
        for (const QString& error : std::as_const(refused))
            AddStartupMessage(1, error);
    }
    if (tabs)
        m_modules->CreateModulePages(tabs);

    // The program's own folders go over as a list: a ";" in their path must not split them.
    const QStringList mibFolders = m_settings.GetMIBSearchFolders();
    m_smiData.SetSearchFolders(mibFolders);
    if (!std::all_of(mibFolders.cbegin(), mibFolders.cend(), &CSMIData::IsSearchableFolder)) {
        AddStartupMessage(1, tr("Папка программы «%1» не подходит для её MIB-файлов: в её пути есть символ «:», "
                                "которым libsmi разделяет папки поиска MIB-модулей. Модули, которые импортирует "
                                "MIB-модуль программы, не загрузятся: не будет имён стандартных MIB и части "
                                "типов событий. Перенесите программу в папку, в пути которой нет «:».")
                                 .arg(QDir::toNativeSeparators(ProgramFolder::Path())));
    }
    m_smiData.SetKernel(this);
    m_settings.SetKernel(this);
    m_configActions.SetKernel(this);

    m_eventsModel = new CEventsModel(this, this);
    m_hubnames = new CSNMPcHubnames;
    RefillPriorityCache();
    if (m_items) {
        connect(m_eventsModel, &CEventsModel::ItemEventChanged, m_items, &CItemsContainer::ItemEventChanged);
    }
    return true;
}

void CKernel::Shutdown()
{
    // Held until the function ends. An event already being processed finishes first, and a thread
    // waiting in RaiseEvent reads the closing flag after its current 10 ms try and gives up, so
    // the SNMP threads can be stopped while the lock is held. The exchange makes a second call
    // return at once.
    QMutexLocker lock(&m_eventLock);
    if (m_closing.exchange(true))
        return;

    if (m_eventsModel) {
        // GetEventTypes already returns null by now, so the types are copied for those who still
        // need them during closing. Before this point GetEventTypesSnapshot returns an empty list.
        const QStringList names = m_eventsModel->GetEventTypeNames();
        for (const QString& name : names) {
            EventTypeProperties properties{QString(), QString()};
            m_eventsModel->GetEventTypeProperties(name, &properties);
            m_eventTypesSnapshot.append(properties);
        }
    }
    m_snmp.Shutdown();
    if (CUserNotification_SendMail* mail = CUserNotification_SendMail::Instance())
        mail->Stop();
    // The save is triggered through an action of the configuration module, so it has to come
    // before the modules are shut down.
    m_configActions.OnShutdown();
    if (m_modules)
        m_modules->ShutdownModules();
}

void CKernel::AddStartupMessage(int level, const QString& text, const QString& details)
{
    m_startupMessages.append(StartupMessage{level, text, details});
}

int CKernel::GetStartupLevel() const
{
    int level = 0;
    for (const StartupMessage& message : m_startupMessages)
        level = std::max(level, message.level);
    return level;
}

void CKernel::GetStartupMessages(QStringList* lines) const
{
    // What the list held before is dropped. A level 1 message "X" becomes "[Предупреждение] X"
    // when no translation is loaded; its details are left to GetStartupDetails.
    lines->clear();
    for (const StartupMessage& message : m_startupMessages) {
        QString word;
        switch (message.level) {
        case 1:
            word = tr("Предупреждение");
            break;
        case 2:
            word = tr("Критично");
            break;
        default:
            word = tr("Неизвестно");
            break;
        }
        lines->append(QLatin1Char('[') + word + QStringLiteral("] ") + message.text);
    }
}

QString CKernel::GetStartupDetails() const
{
    QStringList details;
    for (const StartupMessage& message : m_startupMessages) {
        if (!message.details.isEmpty())
            details.append(message.details);
    }
    return details.join(QStringLiteral("\n\n"));
}

void CKernel::EndStartup()
{
    m_starting = false;
}

void CKernel::OnMibFilesSetAside(const QString& title, const QString& intro, const QStringList& lines,
                                 const QString& advice)
{
    // This runs on the thread that loads. m_starting and m_startupMessages have no lock, so the
    // thread is checked before either is touched.
    auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!application || QThread::currentThread() != application->thread())
        return;
    if (m_starting) {
        // The full list goes into the details only when NeedsDetails asks for it; otherwise the
        // empty string makes GetStartupDetails skip this message.
        AddStartupMessage(1, MibSetAsideBox::Text(intro, lines, advice),
                          MibSetAsideBox::NeedsDetails(lines) ? lines.join(u'\n') : QString());
        return;
    }
    MibSetAsideBox::Show(m_mainWindow, title, intro, advice, lines);
}

CEventsModel* CKernel::GetEventsModel()
{
    return m_eventsModel;
}

CAuthorise* CKernel::GetAuthorise()
{
    return m_authorise;
}

IItemStore* CKernel::GetItemStore()
{
    return m_items;
}

CItemsContainer* CKernel::GetMapItems()
{
    return m_items;
}

void CKernel::RebuildEventTypes(const QMap<QString, QStringList>& typesByGroup)
{
    if (m_eventsModel)
        m_eventsModel->RebuildTree(typesByGroup);
}

void CKernel::LogEvent(const EventTypeProperties* properties, QList<QVariant> parameters, ApparatUID sourceUID,
                       QHostAddress source)
{
    // For an event from RaiseEvent this runs with the event lock still held, so a slow module
    // delays the other raising threads.
    if (m_modules)
        m_modules->LogEvent(properties, std::move(parameters), sourceUID, std::move(source));
}

SyslogParams CKernel::GetSyslogParams()
{
    return m_settings.GetSyslogParams();
}

QPixmap* CKernel::GetPixmap(const QString& name)
{
    return m_pixmaps.GetPixmap(name);
}

void CKernel::EnumPixmapNames(const QString& pattern, QStringList* names)
{
    m_pixmaps.EnumPixmapNames(pattern, names);
}

QWidget* CKernel::GetMainWindow()
{
    return m_mainWindow;
}

ISettings* CKernel::GetSettings()
{
    return &m_settings;
}

IItemsContainer* CKernel::GetItemsContainer()
{
    return m_items;
}

ISMIData* CKernel::GetSMIData()
{
    return &m_smiData;
}

ISNMP* CKernel::GetSNMP()
{
    return &m_snmp;
}

IEventTypes* CKernel::GetEventTypes()
{
    // Null from the start of closing, although the model lives on until the destructor; callers
    // check for that and turn to GetEventTypesSnapshot.
    if (m_closing.load())
        return nullptr;
    return m_eventsModel;
}

void CKernel::ConfirmAllApparatEvents(quint64 apparatUID, bool pollEventsOnly)
{
    if (m_modules)
        m_modules->ConfirmAllApparatEvents(apparatUID, pollEventsOnly);
}

void CKernel::SetWindowTitle(QString text)
{
    if (m_mainWindow)
        m_mainWindow->setWindowTitle(text + QStringLiteral(" - Zelvane Quaxel"));
}

int CKernel::GetUserRole()
{
    return m_authorise ? m_authorise->GetUserRole() : 0;
}

COidTreeModel* CKernel::GetOidTreeModel()
{
    return m_oidTreeModel;
}

COidTreeModel* CKernel::CreateOidTreeModel(MibTrapCollector* collector)
{
    // The kernel owns the model and keeps one at a time: a pointer got earlier from here or from
    // GetOidTreeModel is dead after this call. Clearing the member first makes GetOidTreeModel
    // return null while the old tree is destroyed.
    delete std::exchange(m_oidTreeModel, nullptr);
    m_oidTreeModel = new COidTreeModel(this, QStringLiteral("1.3.6.1"), collector);
    return m_oidTreeModel;
}

void CKernel::SetParameter(int index, QVariant value)
{
    if (index < 0)
        return;
    QMutexLocker lock(&m_parameterMutex);
    // Grows the list with invalid values up to the index: setting index 3 in an empty list makes
    // four entries, and 0 to 2 read as invalid until they are set.
    while (m_parameters.size() <= index)
        m_parameters.append(QVariant());
    m_parameters[index] = std::move(value);
}

QVariant CKernel::GetParameter(int index)
{
    QMutexLocker lock(&m_parameterMutex);
    return index >= 0 && index < m_parameters.size() ? m_parameters.at(index) : QVariant();
}

void CKernel::RunOidAction(quint64 apparatUID, QStringList oids, bool tableModel, int refreshSeconds)
{
    // The arguments travel through parameter slots 0 to 3, since trigger carries none of them.
    // They must be in place before it, because directly connected slots run before trigger
    // returns. Each slot is locked on its own, not the four together, so calls must not overlap.
    SetParameter(0, QVariant::fromValue(apparatUID));
    SetParameter(1, oids);
    SetParameter(2, tableModel);
    SetParameter(3, refreshSeconds);
    if (!m_moduleActions)
        return;
    // The first action of this name is taken; when the list has none, the slots stay filled and
    // nothing runs.
    for (CBaseAction* action : std::as_const(*m_moduleActions)) {
        if (action->objectName() == QLatin1String("ApparatureSNMPOidAction")) {
            action->trigger();
            return;
        }
    }
}

ISNMPcHubnames* CKernel::GetSNMPcHubnames()
{
    return m_hubnames;
}

bool CKernel::IsModified()
{
    if (m_items && m_items->IsModified())
        return true;
    if (m_smiData.IsModified())
        return true;
    if (m_eventsModel && m_eventsModel->IsModified())
        return true;
    return m_hubnames && m_hubnames->IsModified();
}

void CKernel::ClearModified()
{
    // These are the same four sources that IsModified asks: one added there has to be cleared here
    // too, or the configuration goes on counting as modified.
    if (m_items)
        m_items->ClearModified();
    m_smiData.SetModified(false);
    if (m_eventsModel)
        m_eventsModel->SetModified(false);
    if (m_hubnames)
        m_hubnames->ClearModified();
}

bool CKernel::IsClosing()
{
    return m_closing.load();
}

void CKernel::RaiseEvent(QString eventTypeId, QList<QVariant> parameters, quint64 sourceUID, QHostAddress sourceAddress,
                         bool noWait)
{
    // With noWait the event is dropped as soon as the lock is found taken, however briefly it is
    // held.
    if (noWait) {
        if (!m_eventLock.tryLock())
            return;
    } else {
        // Short waits rather than a spin, reading the closing flag between them, so that a
        // thread waiting here lets the shutdown that holds the lock join it.
        while (!m_eventLock.tryLock(EventLockTryMs)) {
            if (m_closing.load())
                return;
        }
    }
    std::unique_lock<QMutex> lock(m_eventLock, std::adopt_lock);
    // Read again under the lock, because the shutdown may have finished and released it between
    // two tries. ProcessEvent then runs with the lock held, and the mutex is not recursive, so
    // handling an event must not lead back here on the same thread without noWait.
    if (m_closing.load() || !m_eventsModel)
        return;
    m_eventsModel->ProcessEvent(eventTypeId, parameters, sourceUID, sourceAddress);
}

EventPriorityProperties CKernel::GetPriorityProperties(int priority)
{
    QMutexLocker lock(&m_priorityMutex);
    // A priority missing from the cache gives default-constructed properties.
    return m_priorityCache.value(priority);
}

void CKernel::SetPriorityProperties(QMap<int, EventPriorityProperties> properties)
{
    {
        QMutexLocker lock(&m_priorityMutex);
        if (m_eventsModel)
            m_eventsModel->SetPriorityProperties(properties);
        m_priorityCache = properties;
    }
    // The priority mutex is free again outside the braces, so the recolouring and the receivers of
    // the signal can call GetPriorityProperties, which locks that same non-recursive mutex.
    if (m_items)
        m_items->RefreshItemColours();
    emit EventPrioritiesPropertiesChanged();
}

MailingParams CKernel::GetMailingParams(QString groupName)
{
    QMutexLocker lock(&m_mailingMutex);
    return m_mailingCache.value(groupName);
}

void CKernel::SetMailingGroups(QMap<QString, MailingParams> groups)
{
    QMutexLocker lock(&m_mailingMutex);
    if (!m_eventsModel)
        return;
    m_eventsModel->SetMailingGroups(groups);
    // Read back rather than copied from the argument, so the cache holds what the model kept.
    // Without a model the call changes nothing.
    m_mailingCache = m_eventsModel->GetMailingGroups();
}

QMap<QString, MailingParams> CKernel::GetMailingGroups()
{
    QMutexLocker lock(&m_mailingMutex);
    return m_mailingCache;
}

QList<EventTypeProperties> CKernel::GetEventTypesSnapshot()
{
    return m_eventTypesSnapshot;
}

void CKernel::ResetEventSettings()
{
    if (!m_eventsModel)
        return;
    // The model takes its own locks, which come before the kernel's mutexes.
    m_eventsModel->ResetEventSettings();
    {
        // Each cache is refilled under its own mutex, and this one is released before the mailing
        // mutex is taken, so the two are not held together here.
        QMutexLocker lock(&m_priorityMutex);
        RefillPriorityCache();
    }
    QMutexLocker lock(&m_mailingMutex);
    m_mailingCache = m_eventsModel->GetMailingGroups();
}

QMap<quint64, QList<SchemePosition>> CKernel::GetItemPositions()
{
    return CVirtualObject::GetAllPositions();
}

void CKernel::SetItemPositions(QMap<quint64, QList<SchemePosition>> positions)
{
    CVirtualObject::SetAllPositions(positions, this);
}

void CKernel::RefillPriorityCache()
{
    // Overwrites priorities 0 to 6 and leaves other keys in the cache alone. The model must exist:
    // it is used without a check.
    for (int priority = 0; priority <= 6; ++priority)
        m_priorityCache[priority] = m_eventsModel->GetPriorityProperties(priority);
}
