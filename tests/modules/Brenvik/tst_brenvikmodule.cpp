// The plug-in as the host loads it: its one export, its hidden parser, its action.
#include "CBaseAction.h"
#include "FakeItemsContainer.h"
#include "FakeKernel.h"
#include "FakeSnmp.h"
#include "IModule.h"
#include "ModuleExports.h"
#include "ModuleParams.h"

#include <QLibrary>
#include <QProcess>
#include <QWidget>
#include <QtTest>

#include <memory>

class TestBrenvikModule : public QObject
{
    Q_OBJECT
private slots:
    // Runs once before the other slots; when it fails, Qt Test skips them, so they may take the
    // library as loaded.
    void initTestCase();
    void hiddenSymbols_data();
    void hiddenSymbols();
    void exportedNames();
    void createAndDelete();

private:
    QLibrary m_library;
};

void TestBrenvikModule::initTestCase()
{
    // The path of the plug-in comes from the environment, so whoever starts the test has to set
    // BRENVIK_LIBRARY.
    m_library.setFileName(qEnvironmentVariable("BRENVIK_LIBRARY"));
    QVERIFY2(m_library.load(), qPrintable(m_library.errorString()));
}

void TestBrenvikModule::hiddenSymbols_data()
{
    QTest::addColumn<QString>("symbol");
    // The yy names are the generated parser's C globals. The mangled name is
    // DefinitionParser::Parse(CViewDocument*, QIODevice*), spelled as the linker sees it.
    for (const char* name : {"yyparse", "yylex", "yylval", "yychar", "yynerrs", "yyerror", "yyin", "yy_flex_debug",
                             "_ZN16DefinitionParser5ParseEP13CViewDocumentP9QIODevice", "LogEvent",
                             "ConfirmAllApparatEvents", "CreatePixmap"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestBrenvikModule::hiddenSymbols()
{
    QFETCH(QString, symbol);
    // Proves that lookup works at all; without it, a library in which nothing resolves would pass
    // all the rows.
    QVERIFY(m_library.resolve("CreateModuleObject"));
    QVERIFY(!m_library.resolve(qPrintable(symbol)));
}

// The entry point is the library's one symbol (the sanitizers' own aside).
void TestBrenvikModule::exportedNames()
{
    QProcess nm;
    // -D lists the dynamic symbols, --defined-only leaves out the imported ones, and -j prints
    // bare names, one to a line.
    nm.start(QStringLiteral("nm"),
             {QStringLiteral("-D"), QStringLiteral("--defined-only"), QStringLiteral("-j"), m_library.fileName()});
    // Also fails when nm could not be started.
    QVERIFY(nm.waitForFinished(10000));
    QCOMPARE(nm.exitCode(), 0);
    QStringList names = QString::fromLatin1(nm.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    // Mangled C++ names begin with "_Z", a single underscore, so a leaked C++ export stays in the
    // list and breaks the comparison.
    names.removeIf([](const QString& name) { return name.startsWith(QStringLiteral("__")); });
    QCOMPARE(names, QStringList{QStringLiteral("CreateModuleObject")});
}

void TestBrenvikModule::createAndDelete()
{
    auto create = reinterpret_cast<CreateModuleObjectFn>(m_library.resolve("CreateModuleObject"));
    QVERIFY(create);
    QCOMPARE(create(nullptr), nullptr);

    FakeItemsContainer items;
    FakeSnmp snmp;
    FakeKernel kernel;
    QWidget mainWindow;
    kernel.mainWindow = &mainWindow;
    kernel.itemsContainer = &items;
    kernel.snmp = &snmp;
    ModuleParams params;
    params.kernel = &kernel;
    params.libraryPath = m_library.fileName();
    // Declared after the fakes and the parameters, so on an early return the module is destroyed
    // before the objects it points to.
    std::unique_ptr<IModule> module(create(&params));
    QVERIFY(module);
    // The window exists, hidden, from the start; it listens to the SNMP service.
    QCOMPARE(snmp.ConnectionsTo(SIGNAL(AsyncReadDone(quint64, int))), 1);
    QList<ActionDesc> actions;
    module->GetActions(&actions);
    QCOMPARE(actions.size(), 1);
    // The plug-in carries its own copy of the action's base class.
    auto* action = static_cast<CBaseAction*>(actions.first().action);
    QCOMPARE(action->objectName(), QStringLiteral("BrenvikAction"));
    QCOMPARE(action->parent(), &mainWindow);
    // Role 2 may use the action and role 1 may not.
    QVERIFY(action->IsEnabledForRole(2));
    QVERIFY(!action->IsEnabledForRole(1));
    // Nothing selected: the action opens nothing.
    action->trigger();
    QVERIFY(snmp.Calls().isEmpty());
    // The order is shutdown, destruction, then the check that the SNMP connection is gone. The
    // action belongs to the main window rather than to the module, so it outlives the module and
    // is deleted by hand; deleting it also takes it off its parent's child list.
    module->Shutdown();
    module.reset();
    QCOMPARE(snmp.ConnectionsTo(SIGNAL(AsyncReadDone(quint64, int))), 0);
    delete action;
}

QTEST_MAIN(TestBrenvikModule)
#include "tst_brenvikmodule.moc"
