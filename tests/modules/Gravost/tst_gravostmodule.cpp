/*
 * Loads the plug-in library once, resolves its factory function, and then gives each test a new
 * fixture and a new module made through that function. The tests work on the single action the
 * module hands out: its texts, places and icon, the roles it is enabled for, and the dialog it
 * runs. The module holds on to nothing between tests, since cleanup() shuts it down and deletes it
 * before the fixture whose kernel it was given.
 */
#include "CBaseAction.h"
#include "GravostFixture.h"
#include "IModule.h"
#include "ModalBoxAnswerer.h"
#include "ModuleExports.h"
#include "ModuleParams.h"

#include <QDialog>
#include <QLibrary>
#include <QPushButton>
#include <QtTest>

#include <memory>

// The plug-in as the host loads it: its entry point, its action and the dialog it opens.
class TestGravostModule : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void action();
    void roleRule_data();
    void roleRule();
    void actionOpensTheDialog();

private:
    // The cast is unchecked, and first() needs a filled list: both rely on init() having found
    // exactly one action, made by this plug-in.
    CBaseAction* Action() const { return static_cast<CBaseAction*>(m_actions.first().action); }

    QLibrary m_library;
    CreateModuleObjectFn m_create = nullptr;
    // Declared before the module, so that it is destroyed after it.
    std::unique_ptr<GravostFixture> m_f;
    std::unique_ptr<IModule> m_module;
    QList<ActionDesc> m_actions;
};

void TestGravostModule::initTestCase()
{
    m_library.setFileName(qEnvironmentVariable("GRAVOST_LIBRARY"));
    QVERIFY2(m_library.load(), qPrintable(m_library.errorString()));
    // resolve() finds the function by its plain exported name and gives null when there is none.
    // The cast can't check the signature, which has to agree with CreateModuleObjectFn.
    m_create = reinterpret_cast<CreateModuleObjectFn>(m_library.resolve("CreateModuleObject"));
    QVERIFY(m_create);
    // Without parameters the factory has to return null instead of a module.
    QCOMPARE(m_create(nullptr), nullptr);
}

void TestGravostModule::init()
{
    m_f = std::make_unique<GravostFixture>();
    // The parameters are gone when init() returns, while the kernel they point to lives until
    // cleanup().
    ModuleParams params{&m_f->kernel, m_library.fileName()};
    m_module.reset(m_create(&params));
    QVERIFY(m_module);
    m_module->GetActions(&m_actions);
    QCOMPARE(m_actions.size(), 1);
}

void TestGravostModule::cleanup()
{
    // The order matters: the module goes while its kernel still exists, and the list is emptied
    // before the fixture's main window deletes the action, its child.
    m_module->Shutdown();
    m_module.reset();
    m_actions.clear();
    m_f.reset();
}

void TestGravostModule::action()
{
    const ActionDesc& desc = m_actions.first();
    QCOMPARE(desc.places, QStringList({"apparatMenu", "sceneContextMenu", "itemTreeContextMenu", "apparatToolbar"}));
    QCOMPARE(desc.order, 15);
    QAction* action = desc.action;
    QCOMPARE(action->objectName(), QStringLiteral("AddGravostAction"));
    QCOMPARE(action->parent(), &m_f->mainWindow);
    QCOMPARE(action->text(), QStringLiteral("Добавить устройство Zelvane..."));
    QCOMPARE(action->toolTip(), QStringLiteral("Добавить устройство производства Zelvane"));
    QCOMPARE(action->statusTip(), QStringLiteral("Добавить устройство производства Zelvane"));
    QVERIFY(m_f->kernel.requested.contains(QStringLiteral("AddGravostAction")));
    // One pixel from the middle of the 24 by 24 icon tells whether it is the kernel's picture.
    QCOMPARE(action->icon().pixmap(24, 24).toImage().pixelColor(12, 12),
             m_f->kernel.GetPixmap(QStringLiteral("AddGravostAction"))->toImage().pixelColor(12, 12));
    QVERIFY(!Action()->IsContextChanged());
}

// The rows cover both sides of the limit: role 2 is still refused, role 3 is the first accepted.
void TestGravostModule::roleRule_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("nobody") << 0 << false;
    QTest::newRow("guest") << 1 << false;
    QTest::newRow("operator") << 2 << false;
    QTest::newRow("senior operator") << 3 << true;
    QTest::newRow("administrator") << 4 << true;
    QTest::newRow("root") << 5 << true;
}

void TestGravostModule::roleRule()
{
    QFETCH(int, role);
    QFETCH(bool, enabled);
    QCOMPARE(Action()->IsEnabledForRole(role), enabled);
}

void TestGravostModule::actionOpensTheDialog()
{
    ModalBoxAnswerer answerer;
    QString opened;
    QWidget* parent = nullptr;
    // Set before trigger(), which returns only after the dialog has closed. The name and parent
    // are noted here because the dialog no longer exists when they are compared.
    answerer.HandleNextDialog([&](QWidget* dialog) {
        opened = dialog->objectName();
        parent = dialog->parentWidget();
        dialog->findChild<QPushButton*>(QStringLiteral("closeBtn"))->click();
    });
    Action()->trigger();
    QCOMPARE(opened, QStringLiteral("GravostDialog"));
    QCOMPARE(parent, &m_f->mainWindow);
    QVERIFY(Action()->IsContextChanged());
    // The dialog lives only while the action runs.
    QVERIFY(m_f->mainWindow.findChildren<QDialog*>().isEmpty());
    // Closing by the button adds no device, though the action reports a changed context all the
    // same.
    QVERIFY(m_f->items.added.isEmpty());
}

QTEST_MAIN(TestGravostModule)
#include "tst_gravostmodule.moc"
