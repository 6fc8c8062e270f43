#pragma once

#include "ModuleExports.h"

#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

class CBaseAction;
class IKernel;
class IModule;
class QWidget;
struct EventTypeProperties;
struct UiParams;

// Loads the optional modules from Modules/Optional, places their actions into the main
// window's menus and toolbars, lets them add tab pages, and owns the module objects.
// The libraries stay loaded for the life of the process.
class CModuleManager
{
public:
    CModuleManager() = default;
    ~CModuleManager();
    Q_DISABLE_COPY_MOVE(CModuleManager)

    // True when there is no module file or every file gave a module object; otherwise each
    // unusable file adds a message to `errors`.
    bool LoadModules(IKernel* kernel, QStringList* errors);
    // `fallback` receives the actions none of whose places exist; it is kept even when empty.
    // An action that is not a CBaseAction is left out and adds a message to `errors`.
    void InsertModuleActions(QWidget* mainWindow, QWidget* fallback, QList<CBaseAction*>* moduleActions,
                             QStringList* errors);
    void CreateModulePages(UiParams* tabs);
    void ShutdownModules();
    void DeleteModules();

    // Forwarders to the events-log module's exports; they do nothing while none is bound.
    // LogEvent runs on the thread that raised the event.
    void LogEvent(const EventTypeProperties* type, QList<QVariant> parameters, quint64 apparatUID, QHostAddress source);
    void ConfirmAllApparatEvents(quint64 apparatUID, bool pollEventsOnly);
    // Binds each of the two exports from `libraryPath` unless one is bound already.
    void BindExports(const QString& libraryPath);

private:
    void AddSeparatorPlaceholders(QWidget* mainWindow);
    void WriteBuiltInOrder();
    void SortContainer(QWidget* container);

    QMap<QString, int> m_order;
    QList<IModule*> m_modules;
    // The library each module came from, in the same order.
    QStringList m_modulePaths;
    LogEventFn m_logEvent = nullptr;
    ConfirmAllApparatEventsFn m_confirmAllApparatEvents = nullptr;
};
