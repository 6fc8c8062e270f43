// The plug-in as the host loads it: its entry point, its one action in the help menu
// and who may use it, and the key it was built with.
#include "CBaseAction.h"
#include "FakeKernel.h"
#include "IModule.h"
#include "ModalBoxAnswerer.h"
#include "ModuleExports.h"
#include "ModuleParams.h"
#include "NoSessionBus.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLibrary>
#include <QPushButton>
#include <QWidget>
#include <QtTest>

#include <memory>

// Works on the built libraries, found through environment variables, and reaches the module only
// through its exported function and interface. Tests call Load() first; cleanup() takes the module
// down after each row.
class TestFendralModule : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void action();
    void roleRule_data();
    void roleRule();
    void dialogRunsWithTheBuiltInKey_data();
    void dialogRunsWithTheBuiltInKey();

private:
    // The module of that library with its actions; false when it cannot be had.
    bool Load(const QString& variable);

    // Keyed by the name of the environment variable. The libraries are children of the test object
    // and stay loaded from row to row.
    QHash<QString, QLibrary*> m_libraries;
    FakeKernel m_kernel;
    std::unique_ptr<QWidget> m_mainWindow;
    std::unique_ptr<IModule> m_module;
    QList<ActionDesc> m_actions;
};

void TestFendralModule::initTestCase()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Zelvane-group"));
    QCoreApplication::setApplicationName(QStringLiteral("Quaxel"));
}

bool TestFendralModule::Load(const QString& variable)
{
    // Loaded once and kept, as the host keeps its modules.
    QLibrary*& library = m_libraries[variable];
    if (!library)
        library = new QLibrary(qEnvironmentVariable(variable.toLatin1().constData()), this);
    // Loading again a library that is already loaded simply succeeds.
    if (!library->load())
        return false;
    const auto create = reinterpret_cast<CreateModuleObjectFn>(library->resolve("CreateModuleObject"));
    // The library must offer the create function and must not export LogEvent; either fault counts
    // as a failed load.
    if (!create || library->resolve("LogEvent"))
        return false;
    // The window is created and handed to the kernel before the module is made, because the
    // module's action becomes its child.
    m_mainWindow = std::make_unique<QWidget>();
    m_kernel.mainWindow = m_mainWindow.get();
    ModuleParams params;
    params.kernel = &m_kernel;
    m_module.reset(create(&params));
    if (!m_module)
        return false;
    // Removes the entries of the previous row, whose actions were deleted together with their
    // window.
    m_actions.clear();
    m_module->GetActions(&m_actions);
    return true;
}

void TestFendralModule::cleanup()
{
    // The module goes before the window it was given through the kernel. The window then deletes
    // the action, its child, so m_actions must not be used until the next Load().
    m_module.reset();
    m_mainWindow.reset();
}

void TestFendralModule::action()
{
    QVERIFY(Load(QStringLiteral("FENDRAL_TESTKEY_LIBRARY")));
    QCOMPARE(m_actions.size(), 1);
    const ActionDesc& desc = m_actions[0];
    QCOMPARE(desc.action->objectName(), QStringLiteral("Action_DownloadUpdates"));
    // No translation is installed in this test, so the texts appear in Russian as written in the
    // source.
    QCOMPARE(desc.action->text(), QStringLiteral("Обновление..."));
    QCOMPARE(desc.action->toolTip(), QStringLiteral("Обновление..."));
    QCOMPARE(desc.action->statusTip(), QStringLiteral("Обновление..."));
    QVERIFY(desc.action->icon().isNull());
    QCOMPARE(desc.places, QStringList{QStringLiteral("helpMenu")});
    QCOMPARE(desc.order, -5);
    QCOMPARE(desc.action->parent(), m_mainWindow.get());
    // The other tests cast the action to CBaseAction without a check and rely on this being true.
    QVERIFY(desc.action->inherits("CBaseAction"));

    UiParams* none = nullptr;
    // The module has to accept a null pointer here, and a shutdown while its action still exists.
    m_module->CreatePages(none);
    m_module->Shutdown();
}

// The line runs between 3 and 4: administrators and root may update, lower roles may not.
void TestFendralModule::roleRule_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("nobody") << 0 << false;
    QTest::newRow("guest") << 1 << false;
    QTest::newRow("operator") << 2 << false;
    QTest::newRow("senior operator") << 3 << false;
    QTest::newRow("administrator") << 4 << true;
    QTest::newRow("root") << 5 << true;
}

void TestFendralModule::roleRule()
{
    QFETCH(int, role);
    QFETCH(bool, enabled);
    QVERIFY(Load(QStringLiteral("FENDRAL_TESTKEY_LIBRARY")));
    QCOMPARE(static_cast<CBaseAction*>(m_actions[0].action)->IsEnabledForRole(role), enabled);
}

// The two libraries differ in the key they were built with, and the status after a click tells
// which case applies: one gets as far as connecting, the other refuses before that.
void TestFendralModule::dialogRunsWithTheBuiltInKey_data()
{
    QTest::addColumn<QString>("library");
    QTest::addColumn<QString>("status");
    // No server is set, so a run that starts cannot connect.
    QTest::newRow("built with a key") << "FENDRAL_TESTKEY_LIBRARY"
                                      << "Не удается соединиться с сервером";
    QTest::newRow("built without one")
        << "FENDRAL_LIBRARY"
        << "Обновление невозможно: в этой сборке программы нет ключа проверки обновлений. Попросите у "
           "разработчика программы выпускную сборку с ключом проверки обновлений.";
}

void TestFendralModule::dialogRunsWithTheBuiltInKey()
{
    QFETCH(QString, library);
    QFETCH(QString, status);
    QVERIFY(Load(library));
    ModalBoxAnswerer answerer;
    QString seen;
    QObject* parent = nullptr;
    bool modal = false;
    // Registered before the trigger, because the modal dialog keeps trigger() from returning until
    // it is closed. What the checks below need is copied into locals while the dialog is still
    // open.
    answerer.HandleNextDialog([&](QWidget* dialog) {
        parent = dialog->parent();
        modal = dialog->isModal();
        auto* label = dialog->findChild<QLabel*>(QStringLiteral("m_StatusBar"));
        dialog->findChild<QPushButton*>(QStringLiteral("m_Button_StartStop"))->click();
        QTRY_COMPARE(label->text(), status);
        seen = label->text();
        // Closes the dialog, which lets trigger() return.
        static_cast<QDialog*>(dialog)->reject();
    });
    m_actions[0].action->trigger();
    // If no dialog was handled, the text is still empty and this comparison fails.
    QCOMPARE(seen, status);
    QCOMPARE(parent, m_mainWindow.get());
    QVERIFY(modal);
    QVERIFY(static_cast<CBaseAction*>(m_actions[0].action)->IsContextChanged());
}

int main(int argc, char** argv)
{
    // The dialog reads the server password from the secret store: whatever keyring runs
    // on this machine stays out of reach.
    const NoSessionBus noBus;
    // Created after the bus guard and destroyed before it, so the guard covers the application's
    // whole life. That order is the reason for a main() written by hand.
    QApplication app(argc, argv);
    TestFendralModule test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_fendralmodule.moc"
