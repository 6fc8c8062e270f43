/*
 * Loads the optional module libraries, puts their actions into the main window's menus and
 * toolbars in a set order, and forwards events to them. LoadModules comes first, since the later
 * steps walk the module list it fills. InsertModuleActions then places the actions, adds named
 * placeholders where separators belong and sorts the containers by the keys in m_order, which come
 * from the modules and from a built-in table. ShutdownModules tells the modules of the closing but
 * keeps the objects, which live until DeleteModules. Events go to plain functions exported by the
 * libraries, not to the module objects.
 */
#include "CModuleManager.h"

#include "CBaseAction.h"
#include "IModule.h"
#include "ListModuleFiles.h"
#include "ModuleHostLogging.h"
#include "ModuleParams.h"
#include "UiParams.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QToolBar>

#include <utility>

namespace {

// Marks an action as standing in for a separator: AddSeparatorPlaceholders names it so,
// kBuiltInOrder gives it a key like any other action, and SortContainer puts a real separator in
// its place once the position is known.
const QLatin1String kSeparatorPrefix("Separator.");

// Decides where a container is looked up: MenuBarMenu below the menu bar, the other two below the
// main window.
enum class ContainerKind
{
    MenuBarMenu,
    WindowMenu,
    Toolbar
};

// One container, found by object name, and the placeholders it gets. The prefix is added later, so
// "filesMenu1" becomes "Separator.filesMenu1", the spelling kBuiltInOrder has to use.
struct Placeholders
{
    const char* container;
    ContainerKind kind;
    QList<const char*> names;
};

// Separator placeholders per container. The first toolbar placeholder carries the
// toolbar's own name.
const QList<Placeholders> kPlaceholders = {
    {"filesMenu", ContainerKind::MenuBarMenu, {"filesMenu1", "filesMenu2", "filesMenu3"}},
    {"filesToolbar", ContainerKind::Toolbar, {"filesToolbar", "filesToolbar2"}},
    {"settingsMenu", ContainerKind::MenuBarMenu, {"settingsMenu"}},
    {"apparatMenu", ContainerKind::MenuBarMenu, {"apparatMenu1", "apparatMenu2"}},
    {"apparatToolbar", ContainerKind::Toolbar, {"apparatToolbar1", "apparatToolbar2"}},
    {"apparatContextMenu", ContainerKind::WindowMenu, {"apparatContextMenu1", "apparatContextMenu2"}},
};

// Positions of the main window's own actions and of the placeholders; written after the
// modules' keys, so it wins over a module action of the same name.
const QList<std::pair<const char*, int>> kBuiltInOrder = {
    {"TestAction", 0},
    {"NetConfigurationExportAction", -80},
    {"Separator.filesMenu1", -70},
    {"LoginAction", -60},
    {"ChangePasswordAction", -50},
    {"Separator.filesMenu2", -40},
    {"PrintAction", -30},
    {"Separator.filesMenu3", -20},
    {"ExitAction", -10},
    {"Separator.filesToolbar2", -70},
    {"Separator.filesToolbar", -40},
    {"Separator.settingsMenu", -200},
    {"EditMIBPathsAction", -50},
    {"EditSNMPSettingsAction", -40},
    {"SNMPcHubnamesAction", -35},
    {"ManageAccountsAction", -30},
    {"SelectLanguageAction", -20},
    {"EditSettingsAction", -10},
    {"AddApparatureAction", 10},
    {"RemoveApparatureAction", 30},
    {"EditApparatureAction", 20},
    {"AddKnobAction", -100},
    {"RemoveKnobAction", -90},
    {"RemoveLinkSegmentAction", -80},
    {"Separator.apparatMenu1", 40},
    {"Separator.apparatMenu2", 120},
    {"Separator.apparatToolbar1", 40},
    {"Separator.apparatToolbar2", 120},
    {"Separator.apparatContextMenu1", 40},
    {"Separator.apparatContextMenu2", 120},
    {"LinkModeAction", 0},
    {"ZoomInAction", 80},
    {"ZoomOutAction", 90},
    {"ZoomNormalAction", 110},
};

// Joins two pieces around the path, both translated in the context "QObject". Callers mark the
// second piece with QT_TRANSLATE_NOOP, which leaves it untranslated until it gets here.
QString UnusableMessage(const QString& path, const char* rest)
{
    return QCoreApplication::translate("QObject", "Модуль \"") + path + QCoreApplication::translate("QObject", rest);
}

QMenuBar* MainMenuBar(QWidget* mainWindow)
{
    return mainWindow->findChild<QMenuBar*>(QStringLiteral("mainMenuBar"));
}

} // namespace

CModuleManager::~CModuleManager()
{
    DeleteModules();
}

bool CModuleManager::LoadModules(IKernel* kernel, QStringList* errors)
{
    QStringList files;
    ListModuleFiles(QStringLiteral("Modules/Optional"), &files);
    bool result = true;
    for (const QString& path : std::as_const(files)) {
        // Loads the library; it stays loaded for the life of the process.
        QLibrary library(path);
        auto create = reinterpret_cast<CreateModuleObjectFn>(library.resolve("CreateModuleObject"));
        // resolve loads the library first, so a null result has two causes: the library did not
        // load, or it loaded but lacks the entry. The log tells which. Either way the loop goes
        // on, so one bad file does not keep the other modules out.
        if (!create) {
            qCWarning(lcModules, "Module %s not used: %s", qPrintable(path),
                      library.isLoaded() ? "no CreateModuleObject entry" : qPrintable(library.errorString()));
            errors->append(UnusableMessage(path, QT_TRANSLATE_NOOP("QObject", "\" не может быть использован.")));
            result = false;
            continue;
        }
        ModuleParams params;
        params.kernel = kernel;
        params.libraryPath = path;
        IModule* module = create(&params);
        if (!module) {
            qCWarning(lcModules, "Module %s made no module object", qPrintable(path));
            errors->append(UnusableMessage(path, QT_TRANSLATE_NOOP("QObject", "\" не смог создать объект.")));
            result = false;
            continue;
        }
        // The two lists run in step: m_modulePaths.at(m) is the library of m_modules.at(m), and
        // InsertModuleActions relies on that to name the module in its messages.
        m_modules.append(module);
        m_modulePaths.append(path);
        BindExports(path);
    }
    return result;
}

void CModuleManager::BindExports(const QString& libraryPath)
{
    // Each function is bound once, from the first library in load order that exports it; the same
    // export in a later library is not used. The two functions may come from different libraries.
    if (!m_logEvent)
        m_logEvent = reinterpret_cast<LogEventFn>(QLibrary::resolve(libraryPath, "LogEvent"));
    if (!m_confirmAllApparatEvents) {
        m_confirmAllApparatEvents =
            reinterpret_cast<ConfirmAllApparatEventsFn>(QLibrary::resolve(libraryPath, "ConfirmAllApparatEvents"));
    }
}

void CModuleManager::InsertModuleActions(QWidget* mainWindow, QWidget* fallback, QList<CBaseAction*>* moduleActions,
                                         QStringList* errors)
{
    for (qsizetype m = 0; m < m_modules.size(); ++m) {
        QList<ActionDesc> descs;
        m_modules.at(m)->GetActions(&descs);
        for (const ActionDesc& desc : std::as_const(descs)) {
            // The module has its own copy of CBaseAction's meta-object, so the class is
            // recognised by name; the window calls every listed action as a CBaseAction.
            CBaseAction* baseAction =
                desc.action ? static_cast<CBaseAction*>(desc.action->qt_metacast("CBaseAction")) : nullptr;
            if (!baseAction) {
                errors->append(UnusableMessage(
                    m_modulePaths.at(m),
                    QT_TRANSLATE_NOOP("QObject", "\" передал действие неизвестного типа; действие не добавлено. "
                                                 "Обновите модуль или удалите его из папки Modules/Optional.")));
                continue;
            }
            QAction* action = baseAction;
            // The module connected its own OnExecute first, so the window's hook runs after it.
            // The slot is found by name: the window is above the kernel, which cannot name its class.
            QObject::connect(action, SIGNAL(triggered()), mainWindow, SLOT(OnUpdateActionUserProperties()));
            // An action without places gets no menu, toolbar or key, but it is still listed in
            // moduleActions below, so it can be found there by name and triggered.
            if (!desc.places.isEmpty()) {
                bool placed = false;
                for (const QString& place : desc.places) {
                    // One place name can match both a menu and a toolbar, and an action can have
                    // several places. It has the same key in each of them, because m_order goes by
                    // object name.
                    if (auto* menu = mainWindow->findChild<QMenu*>(place)) {
                        menu->addAction(action);
                        placed = true;
                    }
                    if (auto* toolbar = mainWindow->findChild<QToolBar*>(place)) {
                        toolbar->addAction(action);
                        placed = true;
                    }
                }
                if (!placed && fallback)
                    fallback->addAction(action);
                m_order.insert(action->objectName(), desc.order);
            }
            moduleActions->append(baseAction);
        }
    }

    AddSeparatorPlaceholders(mainWindow);
    WriteBuiltInOrder();

    // Gathered before anything is sorted: SortContainer deletes placeholders, which are children
    // of the main window, and that would change the children() list while it is being walked.
    QList<QWidget*> containers;
    QMenuBar* menuBar = MainMenuBar(mainWindow);
    if (menuBar) {
        for (QMenu* menu : menuBar->findChildren<QMenu*>(Qt::FindDirectChildrenOnly))
            containers.append(menu);
    }
    for (QObject* child : mainWindow->children()) {
        if (qobject_cast<QToolBar*>(child) || qobject_cast<QMenu*>(child))
            containers.append(static_cast<QWidget*>(child));
    }
    for (QWidget* container : std::as_const(containers))
        SortContainer(container);

    // The fallback toolbar stays even when empty: the window keeps using it afterwards.
    for (QToolBar* toolbar : mainWindow->findChildren<QToolBar*>(Qt::FindDirectChildrenOnly)) {
        // A separator counts as an action, so a toolbar left with separators alone is not empty
        // and stays.
        if (toolbar != fallback && toolbar->actions().isEmpty())
            delete toolbar;
    }
    if (menuBar) {
        for (QMenu* menu : menuBar->findChildren<QMenu*>(Qt::FindDirectChildrenOnly)) {
            if (menu->actions().isEmpty())
                delete menu;
        }
    }
}

void CModuleManager::AddSeparatorPlaceholders(QWidget* mainWindow)
{
    QMenuBar* menuBar = MainMenuBar(mainWindow);
    for (const Placeholders& entry : kPlaceholders) {
        const QString name = QLatin1String(entry.container);
        QWidget* container = nullptr;
        switch (entry.kind) {
        case ContainerKind::MenuBarMenu:
            container = menuBar ? menuBar->findChild<QMenu*>(name) : nullptr;
            break;
        case ContainerKind::WindowMenu:
            container = mainWindow->findChild<QMenu*>(name);
            break;
        case ContainerKind::Toolbar:
            container = mainWindow->findChild<QToolBar*>(name);
            break;
        }
        if (!container)
            continue;
        for (const char* placeholder : entry.names) {
            auto* action = new QAction(mainWindow);
            action->setObjectName(kSeparatorPrefix + QLatin1String(placeholder));
            container->addAction(action);
        }
    }
}

void CModuleManager::WriteBuiltInOrder()
{
    // Negative keys count from the end. In a menu that holds them, NetConfigurationExportAction
    // (-80), a separator (-70), LoginAction (-60) and ExitAction (-10) come last, in that order.
    for (const auto& [name, key] : kBuiltInOrder)
        m_order.insert(QLatin1String(name), key);
}

void CModuleManager::SortContainer(QWidget* container)
{
    const QList<QAction*> actions = container->actions();
    if (actions.isEmpty())
        return;
    // The result is three groups: positive keys rising, then 0, then negative keys rising; a name
    // without a key counts as 0. Keys 0, -10, 20, 10, -20 become 10, 20, -10, 0, -20 after the
    // first loop and 10, 20, 0, -20, -10 after the second.
    QList<std::pair<QAction*, int>> pairs;
    for (QAction* action : actions) {
        pairs.append({action, m_order.value(action->objectName(), 0)});
        container->removeAction(action);
    }

    // Positive keys to the front, smallest first; ties keep the earlier pair.
    const qsizetype n = pairs.size();
    // Entries are swapped, not shifted, so those with key 0 can change their order: a with 0, b
    // with 0 and c with 5 become c, b, a. The index type is signed, so a single entry gives an
    // upper bound of -1 and skips the loop.
    for (qsizetype i = 0; i <= n - 2; ++i) {
        qsizetype found = -1;
        for (qsizetype j = i; j < n; ++j) {
            const int key = pairs.at(j).second;
            if (key >= 1 && (found < 0 || key < pairs.at(found).second))
                found = j;
        }
        if (found < 0)
            break;
        pairs.swapItemsAt(i, found);
    }
    // Negative keys to the back, -1 last; ties keep the later pair.
    for (qsizetype k = n - 1; k >= 1; --k) {
        qsizetype found = -1;
        for (qsizetype j = k; j >= 0; --j) {
            const int key = pairs.at(j).second;
            if (key < 0 && (found < 0 || key > pairs.at(found).second))
                found = j;
        }
        if (found < 0)
            break;
        pairs.swapItemsAt(k, found);
    }

    auto* menu = qobject_cast<QMenu*>(container);
    auto* toolbar = qobject_cast<QToolBar*>(container);
    for (const auto& [action, key] : std::as_const(pairs)) {
        // The container was emptied above and is filled again in sorted order, so a separator
        // appended at this moment lands exactly where its placeholder was sorted to.
        if (action->objectName().startsWith(kSeparatorPrefix, Qt::CaseSensitive)) {
            delete action;
            if (menu)
                menu->addSeparator();
            else if (toolbar)
                toolbar->addSeparator();
        } else {
            container->addAction(action);
        }
    }
}

void CModuleManager::CreateModulePages(UiParams* tabs)
{
    // clear takes the pages out without deleting the widgets. The left tabs are not cleared, so
    // pages already there stay beside those of the modules.
    if (tabs->right)
        tabs->right->clear();
    if (tabs->bottom)
        tabs->bottom->clear();
    for (IModule* module : std::as_const(m_modules))
        module->CreatePages(tabs);
    // Checked only after the modules had their turn to add pages; a tab widget that is null is
    // passed over.
    for (QTabWidget* tabWidget : {tabs->left, tabs->right, tabs->bottom}) {
        if (tabWidget && tabWidget->count() == 0)
            tabWidget->hide();
    }
}

void CModuleManager::ShutdownModules()
{
    for (IModule* module : std::as_const(m_modules))
        module->Shutdown();
}

void CModuleManager::DeleteModules()
{
    // The kernel calls this before it deletes the manager, whose destructor calls it again; the
    // cleared lists make that second call do nothing. The libraries are still loaded, so the code
    // of the modules' destructors is there to run.
    for (IModule* module : std::as_const(m_modules))
        delete module;
    m_modules.clear();
    m_modulePaths.clear();
}

void CModuleManager::LogEvent(const EventTypeProperties* type, QList<QVariant> parameters, quint64 apparatUID,
                              QHostAddress source)
{
    // When no library exports the function, the event is dropped here without a message.
    if (m_logEvent)
        m_logEvent(type, std::move(parameters), apparatUID, std::move(source));
}

void CModuleManager::ConfirmAllApparatEvents(quint64 apparatUID, bool pollEventsOnly)
{
    if (m_confirmAllApparatEvents)
        m_confirmAllApparatEvents(apparatUID, pollEventsOnly);
}
