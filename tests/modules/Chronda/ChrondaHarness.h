#pragma once

#include "EventTypeProperties.h"
#include "FakeItemsContainer.h"
#include "FakeKernel.h"
#include "FakeSettings.h"
#include "IEventTypes.h"
#include "ISettings.h"
#include "ModuleExports.h"

#include <QLibrary>
#include <QStringList>
#include <QTabWidget>
#include <QThread>

class IModule;
class QAbstractItemModel;
class QAction;
class QTableView;

// Priority names and the fixed rules of the logging policies as the event model has them.
class LogEventTypes final : public IEventTypes
{
public:
    bool GetEventTypeProperties(const QString&, EventTypeProperties*) const override { return false; }
    void SetEventTypeProperties(const QString&, const EventTypeProperties*) override {}
    QStringList GetEventTypeNames() const override { return {}; }
    QString GetPriorityName(int priority) const override { return QStringLiteral("priority %1").arg(priority); }
    EventLoggingRules GetDefaultLoggingRules(int loggingPolicy) const override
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
    void DropMissingMailingGroups() override {}
};

// Records the threads of the counter updates and the devices shown on the map.
class RecordingItemsContainer final : public FakeItemsContainer
{
public:
    void UpdateItemEventCount(quint64 uid, int priority, bool active) override
    {
        countThreads.append(QThread::currentThread());
        FakeItemsContainer::UpdateItemEventCount(uid, priority, active);
    }
    void SelectByUID(quint64 uid) override { selected.append(uid); }

    QList<QThread*> countThreads;
    QList<quint64> selected;
};

// The events log plug-in with its pages in a bottom tab widget, over fake services.
class ChrondaHarness
{
public:
    // With createPages false the module exists without its model.
    explicit ChrondaHarness(bool createPages = true);
    ~ChrondaHarness();

    // The message template is the identifier, so a row's description is the identifier
    // alone: the lone empty parameter adds nothing to it.
    static EventTypeProperties Type(const QString& identifier, int priority, int loggingPolicy = 0,
                                    EventLoggingRules userRules = {}, QStringList identifiersToConfirm = {});
    void Log(const EventTypeProperties& type, quint64 uid, QList<QVariant> parameters = {},
             QHostAddress address = QHostAddress());
    // Deletes the module object, as the kernel does.
    void DeleteModule();

    // Page 0 "Текущие события", page 1 "История событий".
    QTableView* View(int page) const;
    QAbstractItemModel* LogModel() const;
    QAction* Action(int page, const QString& objectName) const;
    // One letter per row of the log: Y confirmed, N not.
    QString ConfirmedFlags() const;
    // "+uid:priority" for a raised counter, "-uid:priority" for a lowered one, sorted.
    QStringList CountCalls();

    LogEventFn logEvent = nullptr;
    ConfirmAllApparatEventsFn confirmAll = nullptr;
    CreateModuleObjectFn createModule = nullptr;

    FakeKernel kernel;
    RecordingItemsContainer items;
    FakeSettings settings;
    LogEventTypes eventTypes;
    QTabWidget tabs;
    IModule* module = nullptr;

private:
    QLibrary m_library;
};
