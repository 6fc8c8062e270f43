// The plug-in as the host loads it: its entry point, its actions, the boxes about the
// selection and the settings dialog with the lines it keeps across module objects.
#include "CBaseAction.h"
#include "ClientRecorder.h"
#include "FakeItemsContainer.h"
#include "FakeKernel.h"
#include "IModule.h"
#include "ModalBoxAnswerer.h"
#include "ModuleExports.h"
#include "ModuleParams.h"

#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLibrary>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QWidget>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

constexpr quint64 Device = 5;
constexpr quint64 OtherDevice = 6;
constexpr quint64 NoAddress = 8;
// Settings keys that the module writes its two lines under; the tests read them directly to see
// when the writing happens.
const QString TelnetKey = QStringLiteral("Pellory/TelnetClientCmdLine");
const QString SSHKey = QStringLiteral("Pellory/SSHClientCmdLine");

// Positions in the list from GetActions(). The expected table in actions() is compared by the same
// index, so the two orders must agree.
enum ActionIndex
{
    Settings,
    Telnet,
    SSH
};

} // namespace

// The library, the recorder, the kernel and the items live for the whole run, while init() and
// cleanup() give each test function and each data row a new main window and module object. A test
// that changes a shared member has to restore it.
class TestPelloryModule : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void actions();
    void newActionsOnEveryCall();
    void roles_data();
    void roles();
    void selection_data();
    void selection();
    void dialogForm();
    void dialogKeepsLinesAcrossModules();

private:
    // Fills m_module and m_actions. A failed check inside it returns only from this function, not
    // from its caller.
    void CreateModule();
    // The cast is unchecked: it relies on the module making its actions as CBaseAction objects,
    // and on the index being within the list.
    CBaseAction* Action(int index) const { return static_cast<CBaseAction*>(m_actions[index].action); }
    // Runs the settings dialog; `edit` gets it while it is shown and must close it.
    void RunDialog(const std::function<void(QDialog*)>& edit);
    // The two lines the dialog shows, read by cancelling it.
    QStringList DialogLines();

    QLibrary m_library;
    CreateModuleObjectFn m_create = nullptr;
    ClientRecorder m_recorder;
    FakeItemsContainer m_items;
    FakeKernel m_kernel;
    ModalBoxAnswerer m_answerer;
    // The window is owned here and the kernel keeps only a plain pointer to it, which init()
    // renews for each test.
    std::unique_ptr<QWidget> m_mainWindow;
    std::unique_ptr<IModule> m_module;
    QList<ActionDesc> m_actions;
};

void TestPelloryModule::initTestCase()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Zelvane-group"));
    QCoreApplication::setApplicationName(QStringLiteral("Quaxel"));
    // The recorder is installed before the module library is loaded, and each test that needs it
    // arms it again just before firing an action.
    QVERIFY(m_recorder.Install());
    m_library.setFileName(qEnvironmentVariable("PELLORY_LIBRARY"));
    QVERIFY2(m_library.load(), qPrintable(m_library.errorString()));
    m_create = reinterpret_cast<CreateModuleObjectFn>(m_library.resolve("CreateModuleObject"));
    QVERIFY(m_create);
    // The library must not export this name, and its entry point must answer null parameters with
    // a null module instead of using them.
    QVERIFY(!m_library.resolve("LogEvent"));
    QVERIFY(!m_create(nullptr));
    m_kernel.itemsContainer = &m_items;
    // The two addresses belong to a range reserved for documentation. The third item is given no
    // address, which the selection tests need.
    m_items.SetItem(Device, QStringLiteral("router"), QHostAddress(QStringLiteral("192.0.2.1")));
    m_items.SetItem(OtherDevice, QStringLiteral("switch"), QHostAddress(QStringLiteral("192.0.2.2")));
    m_items.SetItem(NoAddress, QStringLiteral("lan"));
}

void TestPelloryModule::init()
{
    // Deleting a module object writes its lines, so the previous cleanup() has left values behind.
    // Clearing them before CreateModule() makes each test start from the default lines.
    QSettings().clear();
    m_mainWindow = std::make_unique<QWidget>();
    m_kernel.mainWindow = m_mainWindow.get();
    m_answerer.Clear();
    CreateModule();
}

// The module goes first because the kernel it was given points to the window. Deleting the window
// then deletes the actions parented to it.
void TestPelloryModule::cleanup()
{
    m_module.reset();
    m_mainWindow.reset();
}

void TestPelloryModule::CreateModule()
{
    ModuleParams params;
    params.kernel = &m_kernel;
    // The new object is created before reset() deletes an old one. A caller that wants the new
    // module to read what the old one saves must reset m_module beforehand.
    m_module.reset(m_create(&params));
    QVERIFY(m_module);
    // Pointers from an earlier module object are dropped, so the count covers only the actions of
    // the new one.
    m_actions.clear();
    m_module->GetActions(&m_actions);
    QCOMPARE(m_actions.size(), 3);
}

// Compares each action with a row of the table, then fires one of them to see that the changed
// flag is kept per action.
void TestPelloryModule::actions()
{
    struct Expected
    {
        QString name;
        QString text;
        // Expected for both the tooltip and the status tip.
        QString tip;
        // Tells whether an icon must be present; its picture is not compared. Only the settings
        // action is expected without one.
        bool icon;
        QStringList places;
        int order;
    };
    const QStringList devicePlaces{"apparatMenu", "apparatToolbar", "apparatContextMenu"};
    // clang-format off
    const QList<Expected> expected{
        {"Action_EditSettings", "Внешние приложения...", "Настройка внешних приложений...", false, {"settingsMenu"}, 20},
        {"Action_CallTelnetApp", "Соединиться по Telnet", "Соединиться по Telnet", true, devicePlaces, 201},
        {"Action_CallSSHApp", "Соединиться по SSH", "Соединиться по SSH", true, devicePlaces, 205},
    };
    // clang-format on
    for (int i = 0; i < expected.size(); ++i) {
        QAction* action = m_actions[i].action;
        QCOMPARE(action->objectName(), expected[i].name);
        QCOMPARE(action->text(), expected[i].text);
        QCOMPARE(action->toolTip(), expected[i].tip);
        QCOMPARE(action->statusTip(), expected[i].tip);
        QCOMPARE(!action->icon().isNull(), expected[i].icon);
        QCOMPARE(m_actions[i].places, expected[i].places);
        QCOMPARE(m_actions[i].order, expected[i].order);
        // The main window is the parent, so the window owns the actions and they must not be
        // deleted through the list.
        QCOMPARE(action->parent(), m_mainWindow.get());
        QVERIFY(!Action(i)->IsContextChanged());
    }

    // Firing sets only the fired action's flag; without a selection nothing starts.
    m_answerer.AnswerBoxes(QMessageBox::Ok);
    // Armed before the trigger, so that a client started by it would be recorded.
    m_recorder.Arm();
    m_actions[Telnet].action->trigger();
    QVERIFY(Action(Telnet)->IsContextChanged());
    QVERIFY(!Action(SSH)->IsContextChanged());
    QVERIFY(!Action(Settings)->IsContextChanged());
    QVERIFY(m_recorder.NothingRecorded());
}

// The first set of actions is still alive during the second call, so different pointers prove that
// new objects were made. Equal object names show that both sets come in the same order.
void TestPelloryModule::newActionsOnEveryCall()
{
    QList<ActionDesc> again;
    m_module->GetActions(&again);
    QCOMPARE(again.size(), 3);
    for (int i = 0; i < 3; ++i) {
        QVERIFY(again[i].action != m_actions[i].action);
        QCOMPARE(again[i].action->objectName(), m_actions[i].action->objectName());
    }
}

// The rows pin two thresholds: the client actions are enabled from role 2 and the settings action
// from role 4. Role 3, for example, may start clients but not edit their lines.
void TestPelloryModule::roles_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<bool>("settings");
    QTest::addColumn<bool>("clients");
    QTest::newRow("nobody") << 0 << false << false;
    QTest::newRow("guest") << 1 << false << false;
    QTest::newRow("operator") << 2 << false << true;
    QTest::newRow("senior operator") << 3 << false << true;
    QTest::newRow("administrator") << 4 << true << true;
    QTest::newRow("root") << 5 << true << true;
}

void TestPelloryModule::roles()
{
    QFETCH(int, role);
    QFETCH(bool, settings);
    QFETCH(bool, clients);
    QCOMPARE(Action(Settings)->IsEnabledForRole(role), settings);
    QCOMPARE(Action(Telnet)->IsEnabledForRole(role), clients);
    QCOMPARE(Action(SSH)->IsEnabledForRole(role), clients);
}

// Each row is a selection that must be refused, with the text that explains why. Some cases are
// tried through Telnet and others through SSH.
void TestPelloryModule::selection_data()
{
    QTest::addColumn<int>("action");
    QTest::addColumn<QList<quint64>>("selected");
    QTest::addColumn<QString>("text");
    QTest::newRow("telnet: nothing selected") << int(Telnet) << QList<quint64>() << "Следует выбрать устройство.";
    QTest::newRow("ssh: nothing selected") << int(SSH) << QList<quint64>() << "Следует выбрать устройство.";
    QTest::newRow("telnet: two devices") << int(Telnet) << QList<quint64>{Device, OtherDevice}
                                         << "Следует выбрать только одно устройство.";
    // The number of items is judged before their addresses: with two selected, the text is about
    // the number even though the first one has no address.
    QTest::newRow("ssh: device and one without address")
        << int(SSH) << QList<quint64>{NoAddress, Device} << "Следует выбрать только одно устройство.";
    QTest::newRow("telnet: no address") << int(Telnet) << QList<quint64>{NoAddress}
                                        << "Следует выбрать устройство с IP-адресом.";
    // Id 99 was never put in the container, and it gets the same text as an item without an
    // address.
    QTest::newRow("ssh: unknown device") << int(SSH) << QList<quint64>{99}
                                         << "Следует выбрать устройство с IP-адресом.";
}

// Fires a client action with a selection it must refuse, then expects one information box with a
// single OK button and no client started.
void TestPelloryModule::selection()
{
    QFETCH(int, action);
    QFETCH(QList<quint64>, selected);
    QFETCH(QString, text);
    m_items.selected = selected;
    m_answerer.AnswerBoxes(QMessageBox::Ok);
    m_recorder.Arm();
    m_actions[action].action->trigger();
    // Cleared before the checks, since a failed check leaves the function at once and m_items is
    // shared with the tests that follow.
    m_items.selected.clear();
    // Must hold before first() is called, which needs a list that is not empty.
    QCOMPARE(m_answerer.SeenBoxes().size(), 1);
    const ModalBoxAnswerer::Seen box = m_answerer.SeenBoxes().first();
    QCOMPARE(box.title,
             action == Telnet ? QStringLiteral("Запуск Telnet-клиента") : QStringLiteral("Запуск SSH-клиента"));
    QCOMPARE(box.text, text);
    QCOMPARE(box.icon, QMessageBox::Information);
    QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QVERIFY(m_recorder.NothingRecorded());
}

// The handler is registered before the trigger because the dialog is modal and trigger() returns
// only after it closes. The same fact lets the lambda use local variables by reference.
void TestPelloryModule::RunDialog(const std::function<void(QDialog*)>& edit)
{
    bool handled = false;
    m_answerer.HandleNextDialog([&](QWidget* widget) {
        handled = true;
        auto* dialog = qobject_cast<QDialog*>(widget);
        QVERIFY(dialog);
        QCOMPARE(dialog->parentWidget(), m_mainWindow.get());
        edit(dialog);
    });
    m_actions[Settings].action->trigger();
    // Without this check a dialog that never opened would pass unnoticed, as the checks inside the
    // handler would not have run.
    QVERIFY(handled);
    QVERIFY(Action(Settings)->IsContextChanged());
}

// Returns the Telnet line first and the SSH line second. Pressing the cancel button means that
// reading does not change the module's lines, so this can be called between edits.
QStringList TestPelloryModule::DialogLines()
{
    QStringList lines;
    RunDialog([&](QDialog* dialog) {
        lines << dialog->findChild<QLineEdit*>(QStringLiteral("m_Edit_TelnetClientCmdLine"))->text()
              << dialog->findChild<QLineEdit*>(QStringLiteral("m_Edit_SSHClientCmdLine"))->text();
        dialog->findChild<QPushButton*>(QStringLiteral("pushButton_2"))->click();
    });
    return lines;
}

// Checks the form by object name, since the test reaches the dialog only through QDialog and its
// meta-object.
void TestPelloryModule::dialogForm()
{
    RunDialog([](QDialog* dialog) {
        QCOMPARE(dialog->objectName(), QStringLiteral("Dialog_Settings"));
        QCOMPARE(dialog->metaObject()->className(), "CDialog_Settings");
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Настройки вызова внешних приложений"));
        QCOMPARE(dialog->size(), QSize(397, 367));
        QVERIFY(dialog->isModal());
        QVERIFY(!dialog->windowFlags().testFlag(Qt::WindowContextHelpButtonHint));
        const QList<std::pair<QString, QString>> texts{
            {"groupBox", "Telnet-клиент"},
            {"label_2", "Командная строка:"},
            {"m_Label_UserManual", "$IPAddress - IP адрес устройства;\n$Port - telnet-порт устройства.\n\n"
                                   "Пример командной строки: telnet $IPAddress $Port"},
            {"groupBox_2", "SSH-клиент"},
            {"label_3", "Командная строка:"},
            {"m_Label_UserManual_2", "$IPAddress - IP адрес устройства;\n$Port - SSH-порт устройства.\n\n"
                                     "Пример командной строки: ssh $IPAddress -p $Port"},
            {"m_Button_OK", "OK"},
            {"pushButton_2", "Отмена"},
        };
        // The widget's type decides which property holds the text: the title for a group box, the
        // text for a label or, in the remaining case, a button.
        for (const auto& [name, text] : texts) {
            QWidget* widget = dialog->findChild<QWidget*>(name);
            QVERIFY2(widget, qPrintable(name));
            if (auto* group = qobject_cast<QGroupBox*>(widget))
                QCOMPARE(group->title(), text);
            else if (auto* label = qobject_cast<QLabel*>(widget))
                QCOMPARE(label->text(), text);
            else
                QCOMPARE(qobject_cast<QPushButton*>(widget)->text(), text);
        }
        // The manual texts have several lines, and both labels must also wrap.
        for (const char* name : {"m_Label_UserManual", "m_Label_UserManual_2"})
            QVERIFY(dialog->findChild<QLabel*>(name)->wordWrap());
        // The direct parent of each edit is compared, so an edit placed in the other client's
        // group fails although its name is right.
        auto* telnetGroup = dialog->findChild<QGroupBox*>(QStringLiteral("groupBox"));
        QCOMPARE(dialog->findChild<QLineEdit*>(QStringLiteral("m_Edit_TelnetClientCmdLine"))->parentWidget(),
                 telnetGroup);
        auto* sshGroup = dialog->findChild<QGroupBox*>(QStringLiteral("groupBox_2"));
        QCOMPARE(dialog->findChild<QLineEdit*>(QStringLiteral("m_Edit_SSHClientCmdLine"))->parentWidget(), sshGroup);
        dialog->reject();
    });
}

// Follows the lines through one module object and into the next: defaults, accepted edit,
// cancelled edit, saving on deletion, reading back.
void TestPelloryModule::dialogKeepsLinesAcrossModules()
{
    // init() has emptied the settings, so these are the module's built-in lines. They are kept for
    // the last comparison.
    const QStringList defaults = DialogLines();
    QCOMPARE(defaults, (QStringList{"x-terminal-emulator -e telnet $IPAddress $Port",
                                    "x-terminal-emulator -e ssh -p $Port $IPAddress"}));

    // OK takes the fields trimmed, checks nothing and writes nothing yet.
    RunDialog([](QDialog* dialog) {
        // Two leading spaces and a trailing tab must be cut off, while the spaces between the
        // arguments stay. The SSH field holds three spaces and so becomes empty.
        dialog->findChild<QLineEdit*>(QStringLiteral("m_Edit_TelnetClientCmdLine"))
            ->setText(QStringLiteral("  telnet -l ops $IPAddress $Port\t"));
        dialog->findChild<QLineEdit*>(QStringLiteral("m_Edit_SSHClientCmdLine"))->setText(QStringLiteral("   "));
        dialog->findChild<QPushButton*>(QStringLiteral("m_Button_OK"))->click();
    });
    const QStringList edited{"telnet -l ops $IPAddress $Port", ""};
    // The same module object shows the empty SSH line as it is; the default does not come back
    // while this object lives.
    QCOMPARE(DialogLines(), edited);
    QVERIFY(!QSettings().contains(TelnetKey));

    // "Отмена" leaves the lines as they were.
    RunDialog([](QDialog* dialog) {
        dialog->findChild<QLineEdit*>(QStringLiteral("m_Edit_TelnetClientCmdLine"))->setText(QStringLiteral("other"));
        dialog->findChild<QLineEdit*>(QStringLiteral("m_Edit_SSHClientCmdLine"))->setText(QStringLiteral("other"));
        dialog->findChild<QPushButton*>(QStringLiteral("pushButton_2"))->click();
    });
    QCOMPARE(DialogLines(), edited);

    // The module's deletion writes the lines; the empty one is stored empty and the next
    // module object uses the default in its place.
    m_module.reset();
    QCOMPARE(QSettings().value(TelnetKey).toString(), edited[0]);
    // A missing key would also read as an empty string, so its presence is checked separately from
    // its value.
    QVERIFY(QSettings().contains(SSHKey));
    QCOMPARE(QSettings().value(SSHKey).toString(), QString());
    CreateModule();
    // The edited Telnet line survives, while the SSH line stored as empty is replaced by its
    // default.
    QCOMPARE(DialogLines(), (QStringList{edited[0], defaults[1]}));
}

QTEST_MAIN(TestPelloryModule)
#include "tst_pellorymodule.moc"
