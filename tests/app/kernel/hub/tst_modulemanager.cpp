/*
 * Checks how CModuleManager loads module libraries from a program folder and places their actions
 * and pages in a main window. A test points the host at a prepared folder, builds a Host, calls
 * Load and then, where needed, Insert or CreateModulePages on the same manager. Modules leave
 * their traces in the kernel's journal property, which is compared as an ordered list, while
 * messages meant for the user gather in Host::errors. The actions a module is to offer are
 * described as strings in a window property that Host sets before anything is loaded.
 */
#include "CBaseAction.h"
#include "CModuleManager.h"
#include "EventTypeProperties.h"
#include "FakeKernel.h"
#include "ModalBoxAnswerer.h"
#include "ModuleActionHook.h"
#include "ProgramFolderFixture.h"
#include "UiParams.h"

#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QToolBar>
#include <QtTest>

#include <memory>

namespace {

// Stands in for the main window: the menus, toolbars and context menus the host looks for,
// a few more, and the slot that runs the module-action hook.
class TestMainWindow : public QMainWindow
{
    Q_OBJECT
public:
    TestMainWindow()
    {
        auto* bar = new QMenuBar(this);
        bar->setObjectName(QStringLiteral("mainMenuBar"));
        setMenuBar(bar);
        // The menus are children of the bar, not of the window, but findChild() searches
        // recursively, so lookups that start at the window still reach them. The order here is the
        // order of the bar's actions, which emptyContainers() compares.
        for (const char* name : {"filesMenu", "settingsMenu", "apparatMenu", "toolsMenu", "helpMenu"}) {
            auto* menu = new QMenu(QLatin1String(name), bar);
            menu->setObjectName(QLatin1String(name));
            bar->addMenu(menu);
        }
        for (const char* name : {"commonToolbar", "filesToolbar", "apparatToolbar", "editToolbar"}) {
            auto* toolbar = new QToolBar(QLatin1String(name), this);
            toolbar->setObjectName(QLatin1String(name));
            addToolBar(toolbar);
        }
        // Context menus belong to the window and are not added to the bar. That difference matters
        // in emptyContainers(), where an empty context menu has to survive while an empty menu of
        // the bar has to go.
        for (const char* name : {"apparatContextMenu", "containerContextMenu"})
            (new QMenu(this))->setObjectName(QLatin1String(name));
    }

    // Adds plain actions of the window's own, as its form would.
    void AddFormActions(const QString& container, const QStringList& names)
    {
        // A container name may stand for a menu or a toolbar, and menus are tried first. It has to
        // be one of the names made in the constructor, because the result is dereferenced for each
        // action.
        QWidget* widget = findChild<QMenu*>(container);
        if (!widget)
            widget = findChild<QToolBar*>(container);
        for (const QString& name : names) {
            auto* action = new QAction(name, this);
            // The object name is what Contents() reports and what the expected lists are written
            // in; the action's text plays no part in the comparisons.
            action->setObjectName(name);
            widget->addAction(action);
        }
    }

    // Filled by InsertModuleActions() through the pointer passed in Host::Insert(), and read again
    // by the slot below when the hook runs. It keeps the module's own order, whatever order the
    // menus end up in.
    QList<CBaseAction*> moduleActions;

public slots:
    void OnUpdateActionUserProperties() { RunModuleActionHook(this, moduleActions); }
};

// One start-up of the host against the current program folder.
struct Host
{
    // An entry reads name|places|key with an optional fourth field. Places are container names
    // separated by commas and may be empty; the key decides the position inside a container. For
    // example "act|apparatMenu,apparatToolbar|5" asks for two places with key 5. The fourth field
    // picks a special kind of action: noflag, plain or null.
    explicit Host(const QStringList& actionEntries = {})
    {
        kernel.mainWindow = &window;
        window.setProperty("testModuleActions", actionEntries);
    }

    // Load() has to come before Insert(). Both hand over the same error list, so a test that wants
    // to tell their messages apart has to look at it between the two calls, as
    // foreignActionsRefused() does.
    void Load() { loaded = manager->LoadModules(&kernel, &errors); }
    void Insert()
    {
        manager->InsertModuleActions(&window, window.findChild<QToolBar*>(QStringLiteral("commonToolbar")),
                                     &window.moduleActions, &errors);
    }
    QStringList Journal() const { return kernel.property("journal").toStringList(); }

    // Members are destroyed in reverse order, so the manager goes before the window and the
    // kernel. Modules write to the kernel's journal even while they are being deleted, so the
    // kernel has to outlive the manager.
    FakeKernel kernel;
    TestMainWindow window;
    std::unique_ptr<CModuleManager> manager = std::make_unique<CModuleManager>();
    QStringList errors;
    bool loaded = false;
};

// Object names of a container's actions in order, a separator as "-".
QStringList Contents(QWidget* container)
{
    QStringList names;
    // Separators are shown by position only. Their names are dropped here, so a check on leftover
    // placeholder names has to look at the actions themselves, as separators() does.
    for (QAction* action : container->actions())
        names.append(action->isSeparator() ? QStringLiteral("-") : action->objectName());
    return names;
}

// Names the containers that hold the action, menus first and then toolbars, each in the fixed
// order of the lists below. Expected lists have to follow that order. Lookups may yield null,
// because InsertModuleActions() removes containers that stayed empty.
QStringList ContainersHolding(TestMainWindow* window, const QString& actionName)
{
    QStringList holders;
    for (const char* name : {"filesMenu", "settingsMenu", "apparatMenu", "toolsMenu", "apparatContextMenu"}) {
        if (auto* menu = window->findChild<QMenu*>(QLatin1String(name)); menu && Contents(menu).contains(actionName))
            holders.append(QLatin1String(name));
    }
    for (const char* name : {"commonToolbar", "filesToolbar", "apparatToolbar"}) {
        if (auto* toolbar = window->findChild<QToolBar*>(QLatin1String(name));
            toolbar && Contents(toolbar).contains(actionName))
            holders.append(QLatin1String(name));
    }
    return holders;
}

// Finds an accepted module action by its object name, or gives null if the host did not list it;
// callers check for null before using the result.
CBaseAction* ModuleAction(Host& host, const QString& name)
{
    for (CBaseAction* action : std::as_const(host.window.moduleActions)) {
        if (action->objectName() == name)
            return action;
    }
    return nullptr;
}

} // namespace

class TestModuleManager : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void loadingReportsUnusableLibraries();
    void firstExportingModuleIsBound();
    void modulesLiveInLoadOrder();
    void noModuleFolder();
    void placement_data();
    void placement();
    void sorting_data();
    void sorting();
    void separators();
    void emptyContainers();
    void pages();
    void actionHookThroughWindow();
    void foreignActionsRefused();

private:
    QString m_full;   // every kind of library
    QString m_single; // only the module with actions
};

// The folders are built once and shared by the tests. The full one mixes working modules with a
// library lacking the entry point, a file that is no library, a module that makes no object, a
// text file and a library with an upper-case suffix. Upper.SO and zeta.so are copies of the same
// library, so a single log2 line in the journal shows that just one of them was loaded.
void TestModuleManager::initTestCase()
{
    // clang-format off
    m_full = ProgramFolderFixture::Make(QStringLiteral("full"), {
        {"Modules/Optional/Alpha.so", "tst_host_alpha.so"},
        {"Modules/Optional/beta.so", "tst_host_nocreate.so"},
        {"Modules/Optional/broken.so", "not a library"},
        {"Modules/Optional/gamma.so", "tst_host_null.so"},
        {"Modules/Optional/log/first.so", "tst_host_log1.so"},
        {"Modules/Optional/readme.txt", "text"},
        {"Modules/Optional/Upper.SO", "tst_host_log2.so"},
        {"Modules/Optional/zeta.so", "tst_host_log2.so"},
    });
    m_single = ProgramFolderFixture::Make(QStringLiteral("single"), {
        {"Modules/Optional/alpha.so", "tst_host_alpha.so"},
    });
    // clang-format on
}

void TestModuleManager::loadingReportsUnusableLibraries()
{
    // The variable is process-wide and keeps the value of whichever test ran before, so a test
    // using one of the shared folders sets it again before loading.
    qputenv("QUAXEL_PROGRAM_DIR", m_full.toUtf8());
    // The log names each library left unused with the loader's reason.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(
                                           "^Module .*/beta\\.so not used: no CreateModuleObject entry$")));
    // QtTest fails the test if an announced message never arrives, so these patterns are checks in
    // their own right and not mere silencing. They have to be registered before Load() runs.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Module .*/broken\\.so not used: .+")));
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("^Module .*/gamma\\.so made no module object$")));
    Host host;
    host.Load();

    // One unusable library is enough for a false result, yet loading goes on: zeta.so comes after
    // all three failures and still appears in the journal below.
    QVERIFY(!host.loaded);
    const QString folder = m_full + QStringLiteral("/Modules/Optional/");
    // clang-format off
    QCOMPARE(host.errors, QStringList({
        QStringLiteral("Модуль \"") + folder + QStringLiteral("beta.so\" не может быть использован."),
        QStringLiteral("Модуль \"") + folder + QStringLiteral("broken.so\" не может быть использован."),
        QStringLiteral("Модуль \"") + folder + QStringLiteral("gamma.so\" не смог создать объект."),
    }));
    // The order is that of the paths, with the log subfolder taking its place between gamma.so and
    // zeta.so. gamma.so has a created line although it returned no object, so that line proves the
    // call and not a usable module. Neither readme.txt nor Upper.SO appears here or among the
    // errors: they are passed over silently.
    QCOMPARE(host.Journal(), QStringList({
        QStringLiteral("alpha:created ") + folder + QStringLiteral("Alpha.so"),
        QStringLiteral("null:created ") + folder + QStringLiteral("gamma.so"),
        QStringLiteral("log1:created ") + folder + QStringLiteral("log/first.so"),
        QStringLiteral("log2:created ") + folder + QStringLiteral("zeta.so"),
    }));
    // clang-format on
}

void TestModuleManager::firstExportingModuleIsBound()
{
    // gamma.so exports both but made no object; log/first.so has LogEvent only, so
    // ConfirmAllApparatEvents comes from zeta.so.
    qputenv("QUAXEL_PROGRAM_DIR", m_full.toUtf8());
    Host host;
    host.Load();
    // Drops the created lines, so that the comparison below sees just the two calls made from here
    // on.
    host.kernel.setProperty("journal", QStringList());

    const EventTypeProperties type(QStringLiteral("1.3.6"), QStringLiteral("zelvaneQuaxelEventInformation"));
    host.manager->LogEvent(&type, {QStringLiteral("text")}, 42, QHostAddress(QStringLiteral("127.0.0.1")));
    // The two entry points are bound separately, so they may come from different modules: the
    // first usable module that exports a function supplies that function. The journal therefore
    // shows log1 for one call and log2 for the other.
    host.manager->ConfirmAllApparatEvents(42, true);

    // clang-format off
    QCOMPARE(host.Journal(), QStringList({
        QStringLiteral("log1:LogEvent zelvaneQuaxelEventInformation text 42 127.0.0.1"),
        QStringLiteral("log2:Confirm 42 1"),
    }));
    // clang-format on
}

// Walks through the whole life of the modules and checks that each stage visits them in load
// order. Every module gets the shutdown notice before the first one is deleted, so a module may
// still rely on the others while it handles the notice.
void TestModuleManager::modulesLiveInLoadOrder()
{
    qputenv("QUAXEL_PROGRAM_DIR", m_full.toUtf8());
    Host host;
    host.Load();
    host.Insert();
    UiParams tabs{new QTabWidget(&host.window), new QTabWidget(&host.window), new QTabWidget(&host.window)};
    host.manager->CreateModulePages(&tabs);
    host.manager->ShutdownModules();
    // Deletes the modules while the kernel is still alive, so that their last journal lines can be
    // read afterwards.
    host.manager.reset();

    // Modules without actions still get their pages call, the notice and deletion.
    const QStringList expected{
        "alpha:GetActions 0", "log1:GetActions 0", "log2:GetActions 0", "alpha:CreatePages",
        "log1:CreatePages",   "log2:CreatePages",  "alpha:Shutdown",    "log1:Shutdown",
        "log2:Shutdown",      "alpha:deleted",     "log1:deleted",      "log2:deleted",
    };
    // Skips the four created lines of alpha, null, log1 and log2, which
    // loadingReportsUnusableLibraries() already covers. The module that made no object gets no
    // further calls and so is missing from the expected list.
    QCOMPARE(host.Journal().mid(4), expected);
}

// Having no modules is a normal state and not a failure: Load() reports success without messages,
// and the calls that go to bound module functions have to cope with nothing being bound.
void TestModuleManager::noModuleFolder()
{
    ProgramFolderFixture::Make(QStringLiteral("empty"), {});
    Host host;
    host.Load();
    QVERIFY(host.loaded);
    QVERIFY(host.errors.isEmpty());

    // Nothing bound: events are not logged and confirming does nothing.
    const EventTypeProperties type(QString(), QStringLiteral("default"));
    host.manager->LogEvent(&type, {}, 1, QHostAddress());
    host.manager->ConfirmAllApparatEvents(1, false);
    QVERIFY(host.Journal().isEmpty());
}

void TestModuleManager::placement_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("menu and toolbar") << "act|apparatMenu,apparatToolbar|5"
                                      << QStringList{"apparatMenu", "apparatToolbar"};
    // The fallback is the toolbar that Host::Insert() passes in. It is used when none of the named
    // places exists; the next row shows that one known place is enough to keep the action out of
    // it.
    QTest::newRow("unknown place goes to fallback") << "act|noSuchPlace|5" << QStringList{"commonToolbar"};
    QTest::newRow("one known place of two") << "act|noSuchPlace,filesMenu|0" << QStringList{"filesMenu"};
    QTest::newRow("context menu") << "act|apparatContextMenu|1" << QStringList{"apparatContextMenu"};
    // An empty list of places is a choice of the module and not an unknown place, so the fallback
    // is not used and the action appears in no container.
    QTest::newRow("no places") << "act||7" << QStringList{};
}

void TestModuleManager::placement()
{
    QFETCH(QString, entry);
    QFETCH(QStringList, expected);
    qputenv("QUAXEL_PROGRAM_DIR", m_single.toUtf8());
    // The second entry stays the same in all rows. It shows that the placement of the first action
    // does not disturb the list of actions or its order.
    Host host({entry, QStringLiteral("other|toolsMenu|1")});
    host.Load();
    host.Insert();

    QCOMPARE(ContainersHolding(&host.window, QStringLiteral("act")), expected);
    // Every module action is listed, placed or not, in the module's order.
    QCOMPARE(host.window.moduleActions.size(), 2);
    QCOMPARE(host.window.moduleActions.at(0)->objectName(), QStringLiteral("act"));
    QCOMPARE(host.window.moduleActions.at(1)->objectName(), QStringLiteral("other"));
}

void TestModuleManager::sorting_data()
{
    // clang-format off
    QTest::addColumn<QStringList>("formActions");
    QTest::addColumn<QStringList>("moduleActions");
    QTest::addColumn<QStringList>("expected");

    // Positive keys come first in ascending order (b 10, d 20), then zero keys in reverse order of
    // insertion (f before a), then negative keys in ascending order (e -20, c -10).
    QTest::newRow("positive, zero, negative")
        << QStringList{}
        << QStringList{"a|toolsMenu|0", "b|toolsMenu|10", "c|toolsMenu|-10", "d|toolsMenu|20",
                       "e|toolsMenu|-20", "f|toolsMenu|0"}
        << QStringList{"b", "d", "f", "a", "e", "c"};
    // Ascending order puts -5 first and -1 last, so negative keys count from the end of the
    // container: -1 is the last place, -2 the one before it.
    QTest::newRow("all negative, -1 last")
        << QStringList{}
        << QStringList{"a|toolsMenu|-3", "b|toolsMenu|-1", "c|toolsMenu|-2", "d|toolsMenu|-5"}
        << QStringList{"d", "a", "c", "b"};
    QTest::newRow("all positive")
        << QStringList{}
        << QStringList{"a|toolsMenu|3", "b|toolsMenu|1", "c|toolsMenu|2"}
        << QStringList{"b", "c", "a"};
    // The reversal applies to zero keys alone. Actions sharing a key of 5 or of -1 stay in
    // insertion order, so the sort must not shuffle equal nonzero keys.
    QTest::newRow("equal keys keep their order")
        << QStringList{}
        << QStringList{"a|toolsMenu|5", "b|toolsMenu|5", "c|toolsMenu|-1", "d|toolsMenu|-1"}
        << QStringList{"a", "b", "c", "d"};
    // Form actions without a key behave like key 0: they stand after the positive b and before the
    // negative a, and are reversed among themselves.
    QTest::newRow("unkeyed form actions between")
        << QStringList{"form1", "form2"}
        << QStringList{"a|toolsMenu|-1", "b|toolsMenu|1"}
        << QStringList{"b", "form2", "form1", "a"};
    // By the module's numbers 1 and 50 ZoomInAction would come first. It comes last, because the
    // key the host itself holds for that name replaces the 1.
    QTest::newRow("built-in key wins over the module's")
        << QStringList{}
        << QStringList{"ZoomInAction|toolsMenu|1", "b|toolsMenu|50"}
        << QStringList{"b", "ZoomInAction"};
    // clang-format on
}

void TestModuleManager::sorting()
{
    QFETCH(QStringList, formActions);
    QFETCH(QStringList, moduleActions);
    QFETCH(QStringList, expected);
    qputenv("QUAXEL_PROGRAM_DIR", m_single.toUtf8());
    Host host(moduleActions);
    // The form actions have to be in place before Insert(), which sorts the container as a whole,
    // the window's own actions included.
    host.window.AddFormActions(QStringLiteral("toolsMenu"), formActions);
    host.Load();
    host.Insert();

    QCOMPARE(Contents(host.window.findChild<QMenu*>(QStringLiteral("toolsMenu"))), expected);
}

// Covers the separators the host adds by itself. They are placed by sort key like actions, so they
// fall between groups, and they are not trimmed at the start of a container or where nothing else
// is left.
void TestModuleManager::separators()
{
    qputenv("QUAXEL_PROGRAM_DIR", m_single.toUtf8());
    Host host({QStringLiteral("ApparatureSNMPAction|apparatMenu,apparatContextMenu,apparatToolbar|100"),
               QStringLiteral("Action_CallTelnetApp|apparatMenu,apparatContextMenu,apparatToolbar|201")});
    // Unlike form1 and form2 in sorting(), these names come out in the order given and not
    // reversed, since the host has keys of its own for them.
    host.window.AddFormActions(QStringLiteral("filesMenu"), {"NetConfigurationExportAction", "LoginAction",
                                                             "ChangePasswordAction", "PrintAction", "ExitAction"});
    host.window.AddFormActions(QStringLiteral("filesToolbar"), {"LoginAction", "PrintAction"});
    host.window.AddFormActions(QStringLiteral("apparatMenu"),
                               {"AddApparatureAction", "EditApparatureAction", "RemoveApparatureAction"});
    host.window.AddFormActions(QStringLiteral("apparatContextMenu"),
                               {"EditApparatureAction", "RemoveApparatureAction"});
    host.Load();
    host.Insert();

    QCOMPARE(Contents(host.window.findChild<QMenu*>(QStringLiteral("filesMenu"))),
             QStringList({"NetConfigurationExportAction", "-", "LoginAction", "ChangePasswordAction", "-",
                          "PrintAction", "-", "ExitAction"}));
    // A leading separator stays, even with nothing in front of it. The toolbar lacks the export
    // action that precedes the first separator in the menu.
    QCOMPARE(Contents(host.window.findChild<QToolBar*>(QStringLiteral("filesToolbar"))),
             QStringList({"-", "LoginAction", "-", "PrintAction"}));
    QCOMPARE(Contents(host.window.findChild<QMenu*>(QStringLiteral("apparatMenu"))),
             QStringList({"AddApparatureAction", "EditApparatureAction", "RemoveApparatureAction", "-",
                          "ApparatureSNMPAction", "-", "Action_CallTelnetApp"}));
    QCOMPARE(Contents(host.window.findChild<QToolBar*>(QStringLiteral("apparatToolbar"))),
             QStringList({"-", "ApparatureSNMPAction", "-", "Action_CallTelnetApp"}));
    QCOMPARE(Contents(host.window.findChild<QMenu*>(QStringLiteral("apparatContextMenu"))),
             QStringList({"EditApparatureAction", "RemoveApparatureAction", "-", "ApparatureSNMPAction", "-",
                          "Action_CallTelnetApp"}));
    // No action was put into this menu, so its single separator is all it holds. That one entry
    // also keeps the menu from being removed as empty.
    QCOMPARE(Contents(host.window.findChild<QMenu*>(QStringLiteral("settingsMenu"))), QStringList({"-"}));
    // The placeholders themselves are gone.
    for (QAction* action : host.window.findChildren<QAction*>())
        QVERIFY2(!action->objectName().startsWith(QLatin1String("Separator.")), qPrintable(action->objectName()));
}

void TestModuleManager::emptyContainers()
{
    qputenv("QUAXEL_PROGRAM_DIR", m_single.toUtf8());
    Host host;
    host.Load();
    // No entries were given to the host, so the module offers no actions and whatever is left in a
    // container was put there by the host.
    host.Insert();

    // Menus of the menu bar and toolbars without any action go; a menu holding only a
    // placeholder, the context menus and the fallback toolbar stay.
    QVERIFY(!host.window.findChild<QMenu*>(QStringLiteral("helpMenu")));
    QVERIFY(!host.window.findChild<QMenu*>(QStringLiteral("toolsMenu")));
    QVERIFY(!host.window.findChild<QToolBar*>(QStringLiteral("editToolbar")));
    QVERIFY(host.window.findChild<QMenu*>(QStringLiteral("settingsMenu")));
    QVERIFY(host.window.findChild<QMenu*>(QStringLiteral("containerContextMenu")));
    QVERIFY(host.window.findChild<QToolBar*>(QStringLiteral("commonToolbar")));
    QStringList menuBarMenus;
    for (QAction* action : host.window.menuBar()->actions())
        menuBarMenus.append(action->menu()->objectName());
    // A removed menu has to leave the bar as well. filesMenu and apparatMenu got no actions
    // either; they stay for the same reason as settingsMenu.
    QCOMPARE(menuBarMenus, QStringList({"filesMenu", "settingsMenu", "apparatMenu"}));
}

void TestModuleManager::pages()
{
    qputenv("QUAXEL_PROGRAM_DIR", m_single.toUtf8());
    Host host;
    host.Load();
    UiParams tabs{new QTabWidget(&host.window), new QTabWidget(&host.window), new QTabWidget(&host.window)};
    // The left widget starts with a page that has to survive, while the tabs on the right and at
    // the bottom are design-time fillers that CreateModulePages() clears before the modules add
    // theirs.
    tabs.left->addTab(new QWidget, QStringLiteral("tree"));
    tabs.right->addTab(new QWidget, QStringLiteral("placeholder"));
    tabs.bottom->addTab(new QWidget, QStringLiteral("placeholder"));
    host.manager->CreateModulePages(&tabs);

    QCOMPARE(tabs.left->count(), 1);
    // The window is never shown, so isVisible() would be false for all three widgets. isHidden()
    // tells whether the widget itself was hidden.
    QVERIFY(!tabs.left->isHidden());
    QCOMPARE(tabs.right->count(), 0);
    QVERIFY(tabs.right->isHidden());
    // The filler is gone and the module's page took its place, so the count is 1 and not 2, and
    // the widget stays available. The right widget got no page and is hidden.
    QCOMPARE(tabs.bottom->count(), 1);
    QCOMPARE(tabs.bottom->tabText(0), QStringLiteral("alpha"));
    QVERIFY(!tabs.bottom->isHidden());

    // Without modules an empty left widget is hidden as well.
    ProgramFolderFixture::Make(QStringLiteral("nomodules"), {});
    Host bare;
    bare.Load();
    UiParams bareTabs{new QTabWidget(&bare.window), new QTabWidget(&bare.window), new QTabWidget(&bare.window)};
    bare.manager->CreateModulePages(&bareTabs);
    QVERIFY(bareTabs.left->isHidden());
    QVERIFY(bareTabs.bottom->isHidden());
}

void TestModuleManager::actionHookThroughWindow()
{
    qputenv("QUAXEL_PROGRAM_DIR", m_single.toUtf8());
    // Three cases: an action with a place, one without any place that still takes part in the
    // hook, and one that does not set its context flag when it runs.
    Host host({QStringLiteral("one|apparatMenu|1"), QStringLiteral("two||0"),
               QStringLiteral("forgetful|apparatMenu|2|noflag")});
    host.Load();
    host.Insert();
    CBaseAction* one = ModuleAction(host, QStringLiteral("one"));
    CBaseAction* two = ModuleAction(host, QStringLiteral("two"));
    CBaseAction* forgetful = ModuleAction(host, QStringLiteral("forgetful"));
    QVERIFY(one && two && forgetful);

    // The action's own slot runs before the window's hook, so exactly one flag is set.
    ModalBoxAnswerer answerer;
    // The hook finds the flag set on one, clears it and tells the others that the context changed.
    // The action that caused the change is not told, so its counter stays at 0 while the other two
    // go to 1.
    one->trigger();
    QCOMPARE(one->property("executed").toInt(), 1);
    QVERIFY(!one->IsContextChanged());
    QCOMPARE(one->property("contextChanged").toInt(), 0);
    QCOMPARE(two->property("contextChanged").toInt(), 1);
    QCOMPARE(forgetful->property("contextChanged").toInt(), 1);
    QVERIFY(answerer.SeenBoxes().isEmpty());

    answerer.AnswerBoxes(QMessageBox::Ok);
    // With no flag set the hook cannot tell who caused the change. It shows a debug box and then
    // notifies the other actions anyway, so one goes from 0 to 1 and two from 1 to 2. The answer
    // has to be arranged before the trigger, because the box is modal and would block the test.
    forgetful->trigger();
    QCOMPARE(answerer.SeenBoxes().size(), 1);
    QCOMPARE(answerer.SeenBoxes().at(0).title, QStringLiteral("DEBUG: OnUpdateActionUserProperties"));
    QVERIFY(answerer.SeenBoxes().at(0).text.startsWith(QStringLiteral("Нет действий с изменившимся состоянием.")));
    QCOMPARE(one->property("contextChanged").toInt(), 1);
    QCOMPARE(two->property("contextChanged").toInt(), 2);
}

void TestModuleManager::foreignActionsRefused()
{
    // A plain QAction and a null entry would be called as CBaseActions by the window.
    qputenv("QUAXEL_PROGRAM_DIR", m_single.toUtf8());
    Host host({QStringLiteral("plain|toolsMenu|2|plain"), QStringLiteral("good|toolsMenu|1"),
               QStringLiteral("|toolsMenu|3|null")});
    host.Load();
    // Loading does not look at the actions; a wrong one is noticed when Insert() asks for them.
    QVERIFY(host.errors.isEmpty());
    host.Insert();

    const QString refused =
        QStringLiteral("Модуль \"") + m_single
        + QStringLiteral("/Modules/Optional/alpha.so\" передал действие неизвестного типа; действие не добавлено. "
                         "Обновите модуль или удалите его из папки Modules/Optional.");
    // The message names the library and not the action, so the plain action and the null entry
    // give the same text twice.
    QCOMPARE(host.errors, QStringList({refused, refused}));
    QCOMPARE(host.window.moduleActions.size(), 1);
    QCOMPARE(host.window.moduleActions.at(0)->objectName(), QStringLiteral("good"));
    QCOMPARE(Contents(host.window.findChild<QMenu*>(QStringLiteral("toolsMenu"))), QStringList{"good"});
    // The hook still runs over the accepted action alone.
    host.window.moduleActions.at(0)->trigger();
    QCOMPARE(host.window.moduleActions.at(0)->property("executed").toInt(), 1);
}

// The tests create widgets and need a QApplication, which this macro sets up before running them.
QTEST_MAIN(TestModuleManager)
#include "tst_modulemanager.moc"
