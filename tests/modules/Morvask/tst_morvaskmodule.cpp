/*
 * Loads a plug-in library named by an environment variable, creates its module through the
 * exported factory function and checks the three actions that the module hands over. Each test
 * function and data row gets a new main window and module, while the library, the fake kernel, the
 * item registry and the SNMP object live for the whole run, so selections and recorded calls carry
 * over unless a test resets them. A test sets the selection or the kernel parameters, triggers an
 * action, then looks at the dialogs under the main window and at the calls the fake SNMP object
 * recorded.
 */
#include "CBaseAction.h"
#include "FakeItemsContainer.h"
#include "FakeKernel.h"
#include "FakeSnmp.h"
#include "IModule.h"
#include "ModuleExports.h"
#include "ModuleParams.h"

#include <QDialog>
#include <QLibrary>
#include <QWidget>
#include <QtTest>

#include <memory>

namespace {

constexpr quint64 Device = 5;
constexpr quint64 Network = 6;

// A registry whose selection a test sets.
class SelectingItems : public FakeItemsContainer
{
public:
    QList<quint64> selected;
    void GetSelectedUIDs(QList<quint64>* out) override { *out = selected; }
};

} // namespace

// The plug-in as the host loads it: its entry point, actions and module slots.
class TestMorvaskModule : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void actions();
    void roleRule_data();
    void roleRule();
    void readOpens_data();
    void readOpens();
    void oidActionForUnknownDevice();

private:
    QList<QDialog*> Dialogs() const;

    QLibrary m_library;
    CreateModuleObjectFn m_create = nullptr;
    SelectingItems m_items;
    FakeSnmp m_snmp;
    FakeKernel m_kernel;
    std::unique_ptr<QWidget> m_mainWindow;
    std::unique_ptr<IModule> m_module;
    // Raw pointers to actions whose parent is the main window; cleanup() destroys that window, so
    // the entries are good only until then and init() fills the list anew.
    QList<ActionDesc> m_actions;
};

void TestMorvaskModule::initTestCase()
{
    m_library.setFileName(qEnvironmentVariable("MORVASK_LIBRARY"));
    QVERIFY2(m_library.load(), qPrintable(m_library.errorString()));
    m_create = reinterpret_cast<CreateModuleObjectFn>(m_library.resolve("CreateModuleObject"));
    QVERIFY(m_create);
    // resolve() returns null for a symbol it cannot find, so this passes only while the library
    // does not offer LogEvent.
    QVERIFY(!m_library.resolve("LogEvent"));
    m_snmp.startResult = false;
    m_kernel.snmp = &m_snmp;
    m_kernel.itemsContainer = &m_items;
    m_items.SetItem(Device, QStringLiteral("router"), QHostAddress(QStringLiteral("10.0.0.1")));
    // The all-zero address makes this the item without an address in the rows of readOpens_data().
    m_items.SetItem(Network, QStringLiteral("lan"), QHostAddress(QStringLiteral("0.0.0.0")));
}

void TestMorvaskModule::init()
{
    m_mainWindow = std::make_unique<QWidget>();
    m_kernel.mainWindow = m_mainWindow.get();
    ModuleParams params;
    params.kernel = &m_kernel;
    // params is a local variable, so the pointer given to the factory is valid only until init()
    // returns.
    m_module.reset(m_create(&params));
    QVERIFY(m_module);
    m_actions.clear();
    m_module->GetActions(&m_actions);
    // The tests index m_actions from 0 to 2 without a check; when init() fails, Qt Test skips the
    // test function, so a shorter list is never indexed.
    QCOMPARE(m_actions.size(), 3);
}

void TestMorvaskModule::cleanup()
{
    // The module goes first, while the window it got through the kernel still exists.
    m_module.reset();
    m_mainWindow.reset();
}

QList<QDialog*> TestMorvaskModule::Dialogs() const
{
    return m_mainWindow->findChildren<QDialog*>(Qt::FindDirectChildrenOnly);
}

void TestMorvaskModule::actions()
{
    const QStringList places{"apparatMenu", "apparatContextMenu", "apparatToolbar"};
    QCOMPARE(m_actions[0].action->objectName(), QStringLiteral("ApparatureSNMPAction"));
    QCOMPARE(m_actions[0].action->text(), QStringLiteral("Прочитать SNMP-переменные..."));
    QCOMPARE(m_actions[0].action->toolTip(), QStringLiteral("Прочитать SNMP-переменные устройства"));
    QCOMPARE(m_actions[0].places, places);
    QCOMPARE(m_actions[0].order, 100);
    QCOMPARE(m_actions[1].action->objectName(), QStringLiteral("ApparatureSNMPMIBWalkAction"));
    QCOMPARE(m_actions[1].action->statusTip(), QStringLiteral("Прочитать все SNMP-переменные устройства"));
    QCOMPARE(m_actions[1].places, places);
    QCOMPARE(m_actions[1].order, 101);
    QCOMPARE(m_actions[2].action->objectName(), QStringLiteral("ApparatureSNMPOidAction"));
    QVERIFY(m_actions[2].places.isEmpty());
    QVERIFY(m_actions[2].action->text().isEmpty());
    for (const ActionDesc& desc : std::as_const(m_actions)) {
        QCOMPARE(desc.action->parent(), m_mainWindow.get());
        auto* action = static_cast<CBaseAction*>(desc.action);
        QVERIFY(!action->IsContextChanged());
    }
    // The host finds the OID action by its object name alone.
    QVERIFY(m_mainWindow->findChild<QAction*>(QStringLiteral("ApparatureSNMPOidAction")));
    // Firing sets the action's own flag (no device selected: nothing opens).
    m_actions[0].action->trigger();
    QVERIFY(static_cast<CBaseAction*>(m_actions[0].action)->IsContextChanged());
    // Action 1 was not triggered, so a flag shared by the actions would show here.
    QVERIFY(!static_cast<CBaseAction*>(m_actions[1].action)->IsContextChanged());
    QVERIFY(Dialogs().isEmpty());
}

void TestMorvaskModule::roleRule_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("nobody") << 0 << false;
    QTest::newRow("guest") << 1 << false;
    // 1 and 2 are the two sides of the limit: role 1 is refused, and 2 is the lowest role tried
    // that is allowed.
    QTest::newRow("operator") << 2 << true;
    QTest::newRow("root") << 5 << true;
}

void TestMorvaskModule::roleRule()
{
    QFETCH(int, role);
    QFETCH(bool, enabled);
    for (const ActionDesc& desc : std::as_const(m_actions))
        QCOMPARE(static_cast<CBaseAction*>(desc.action)->IsEnabledForRole(role), enabled);
}

void TestMorvaskModule::readOpens_data()
{
    QTest::addColumn<int>("action");
    QTest::addColumn<QList<quint64>>("selected");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QStringList>("walked");
    // The expected roots are compared as a list, so the walk must start these eight subtrees in
    // this order.
    const QStringList mib{"1.3.6.1.1", "1.3.6.1.2", "1.3.6.1.3", "1.3.6.1.4",
                          "1.3.6.1.5", "1.3.6.1.6", "1.3.6.1.7", "1.3.6.1.8"};
    QTest::newRow("read") << 0 << QList<quint64>{Device} << true << QStringList{"1.3.6.1.2.1.1"};
    QTest::newRow("walk") << 1 << QList<quint64>{Device} << true << mib;
    QTest::newRow("two selected") << 0 << QList<quint64>{Device, Network} << false << QStringList();
    QTest::newRow("no address") << 1 << QList<quint64>{Network} << false << QStringList();
    QTest::newRow("nothing selected") << 0 << QList<quint64>() << false << QStringList();
}

void TestMorvaskModule::readOpens()
{
    QFETCH(int, action);
    QFETCH(QList<quint64>, selected);
    QFETCH(bool, opens);
    QFETCH(QStringList, walked);
    ItemParams params;
    // Takes the stored router, gives it an OID list and stores it back, which is where the root
    // expected by the "read" row comes from.
    m_items.GetItemParamsByUID(Device, &params);
    params.oids = QStringList{"1.3.6.1.2.1.1"};
    m_items.AddDevice(params);
    m_items.selected = selected;
    // The fake is shared by the rows: without this the "walk" row would count the root of "read"
    // too, nine instead of eight.
    m_snmp.ClearCalls();
    // Must return with the dialog open, as the checks below inspect it and close it themselves.
    m_actions[action].action->trigger();
    const QList<QDialog*> dialogs = Dialogs();
    QCOMPARE(dialogs.size(), opens ? 1 : 0);
    QStringList roots;
    for (const FakeSnmp::Call& call : m_snmp.CallsOf("StartAsyncReadNext"))
        roots.append(call.arguments.value(1).toString());
    QCOMPARE(roots, walked);
    if (opens) {
        QCOMPARE(dialogs[0]->metaObject()->className(), "CApparatureDialog");
        QVERIFY(dialogs[0]->isModal());
        QCOMPARE(dialogs[0]->windowTitle(), QStringLiteral("router (10.0.0.1)"));
        // The plug-in connects through its own copy of the interface; the host's signals reach it.
        QCOMPARE(m_snmp.ConnectionsTo(SIGNAL(AsyncReadNextDone(quint64, int))), 1);
        QCOMPARE(m_snmp.ConnectionsTo(SIGNAL(AsyncWriteDone(quint64, int))), 1);
        QCOMPARE(m_snmp.ConnectionsTo(SIGNAL(Trap(quint64, QString))), 1);
        QVERIFY(dialogs[0]->close());
    }
}

void TestMorvaskModule::oidActionForUnknownDevice()
{
    // Parameter 0 carries the device and parameter 1 the OIDs; 999 is not registered, so the
    // action must open nothing.
    m_kernel.SetParameter(0, QVariant::fromValue<quint64>(999));
    m_actions[2].action->trigger();
    QVERIFY(Dialogs().isEmpty());
    m_kernel.SetParameter(0, QVariant::fromValue<quint64>(Device));
    m_kernel.SetParameter(1, QStringList{"1.3.6.1.2.1.2"});
    m_actions[2].action->trigger();
    QCOMPARE(Dialogs().size(), 1);
    QVERIFY(!Dialogs()[0]->isModal());
    QCOMPARE(m_snmp.CallsOf("StartAsyncReadNext").last().arguments.value(1).toString(),
             QStringLiteral("1.3.6.1.2.1.2"));
}

QTEST_MAIN(TestMorvaskModule)
#include "tst_morvaskmodule.moc"
