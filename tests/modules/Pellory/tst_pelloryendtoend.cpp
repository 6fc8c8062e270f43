// End to end: the real kernel and main window load the staged plug-in from the program
// folder. An operator starts the Telnet and SSH clients of the selected device from the
// device menu, toolbar and context menu; an administrator's edits of the two lines
// survive a restart; a map file cannot turn a device's address into another host.
#include "CMainWindow.h"
#include "ClientRecorder.h"
#include "IItem.h"
#include "IItemsContainer.h"
#include "IKernel.h"
#include "ItemParams.h"
#include "LoginAnswer.h"
#include "ModalBoxAnswerer.h"
#include "ProgramSettingsFixture.h"
#include "TestPaths.h"
#include "UserFileFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QToolBar>
#include <QtTest>

#include <memory>

// Each test brings up the window with Start() and ends with Close(), by itself or through
// cleanup(). The folder and the recorder are set up once and shared, so a plug-in copied in by one
// row is still there for the next.
class TestPelloryEndToEnd : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void operatorStartsClients();
    void editedLinesSurviveRestart();
    void mapFileScopedAddress_data();
    void mapFileScopedAddress();

private:
    void Start();
    void Close();
    void Login(const QString& user, const QString& password);
    // A device with its own ports on the shown map, selected in the item tree.
    void SelectNewDevice();
    QAction* ActionIn(const QString& place, const QString& name) const;
    // Triggers the action and checks what the client was started with.
    void ExpectStart(QAction* action, const QStringList& arguments);

    QString m_folder;
    ClientRecorder m_recorder;
    ModalBoxAnswerer m_boxes;
    std::unique_ptr<CMainWindow> m_window;
};

void TestPelloryEndToEnd::initTestCase()
{
    // The last field of an entry is the role: oper gets 2, as operatorStartsClients() checks.
    m_folder =
        UserFileFixture::Create(QStringLiteral("pellory"), {QStringLiteral("guest::1"), QStringLiteral("root:p5:5"),
                                                            QStringLiteral("oper:p2:2"), QStringLiteral("admin:p4:4")});
    QVERIFY(QDir().mkpath(m_folder + QStringLiteral("/Modules/Optional")));
    // Has to be in place before the first Start(), since the plug-in is loaded along with the
    // window. QFile::copy() does not overwrite, so a file already there would fail the check.
    QVERIFY(QFile::copy(TestPaths::StageDir() + QStringLiteral("/Modules/Optional/Pellory.so"),
                        m_folder + QStringLiteral("/Modules/Optional/Pellory.so")));
    ProgramSettingsFixture::Prepare();
    QVERIFY(m_recorder.Install());
}

// A failed check leaves the test function early; without this its window would live on into the
// next test.
void TestPelloryEndToEnd::cleanup()
{
    if (m_window)
        Close();
}

void TestPelloryEndToEnd::Start()
{
    // Boxes may come up while the window is being built, so the answers are queued first. Clear()
    // below drops them, and later checks of SeenBoxes() count only what the test itself caused.
    m_boxes.AnswerBoxes(QMessageBox::Ok, 4);
    m_window = std::make_unique<CMainWindow>();
    m_window->UpdateActionsForRole();
    m_window->show();
    m_boxes.Clear();
}

void TestPelloryEndToEnd::Close()
{
    // Destroying a widget sends it no close event, so close() goes first.
    m_window->close();
    m_window.reset();
    // The override cursor belongs to the application and would outlast the window; the call does
    // nothing when none is set.
    QGuiApplication::restoreOverrideCursor();
}

void TestPelloryEndToEnd::Login(const QString& user, const QString& password)
{
    // The answer waits for the dialog that OnLogin() opens, so the order cannot be turned round.
    m_boxes.HandleNextDialog(LoginAnswer(user, password));
    m_window->OnLogin();
}

void TestPelloryEndToEnd::SelectNewDevice()
{
    IItemsContainer* items = m_window->GetKernel()->GetItemsContainer();
    ItemParams params;
    items->InitItemParams(&params, 1);
    params.name = QStringLiteral("edge-1");
    params.address = QHostAddress(QStringLiteral("127.0.0.2"));
    // Not the standard ports 23 and 22, so a start that ignored the device's own ports would fail
    // the comparison.
    params.telnetPort = 2323;
    params.sshPort = 2222;
    IItem* root = items->GetRootItem();
    items->CreateItem(root, &params, true, true);
    // Takes the new item to be the last child of the root.
    items->SelectByUID(root->GetChild(root->GetChildCount() - 1)->GetUID());
    QList<quint64> selected;
    items->GetSelectedUIDs(&selected);
    QCOMPARE(selected.size(), 1);
}

// Looks for a menu of that name first, then for a toolbar, and only at the actions placed directly
// in it. Returns null when the place or the action is missing, so callers check the result.
QAction* TestPelloryEndToEnd::ActionIn(const QString& place, const QString& name) const
{
    QWidget* container = m_window->findChild<QMenu*>(place);
    if (!container)
        container = m_window->findChild<QToolBar*>(place);
    if (!container)
        return nullptr;
    for (QAction* action : container->actions())
        if (action->objectName() == name)
            return action;
    return nullptr;
}

// A failed check returns from this helper only; the test is marked as failed, but the caller runs
// on.
void TestPelloryEndToEnd::ExpectStart(QAction* action, const QStringList& arguments)
{
    QVERIFY(action);
    QVERIFY(action->isEnabled());
    // Without a fresh file, WaitForStart() would find the record of the last start and return at
    // once.
    m_recorder.Arm();
    action->trigger();
    QString program;
    QStringList recorded;
    QVERIFY(m_recorder.WaitForStart(&program, &recorded));
    QCOMPARE(program, QStringLiteral("x-terminal-emulator"));
    QCOMPARE(recorded, arguments);
    QVERIFY(m_boxes.SeenBoxes().isEmpty());
}

void TestPelloryEndToEnd::operatorStartsClients()
{
    // Removes both stored lines, so the built-in defaults apply.
    QSettings().remove(QStringLiteral("Pellory"));
    Start();
    Login(QStringLiteral("oper"), QStringLiteral("p2"));
    QCOMPARE(m_window->GetKernel()->GetUserRole(), 2);
    QAction* settings = ActionIn(QStringLiteral("settingsMenu"), QStringLiteral("Action_EditSettings"));
    QVERIFY(settings);
    QVERIFY(!settings->isEnabled());
    SelectNewDevice();

    ExpectStart(ActionIn(QStringLiteral("apparatMenu"), QStringLiteral("Action_CallTelnetApp")),
                {"-e", "telnet", "127.0.0.2", "2323"});
    ExpectStart(ActionIn(QStringLiteral("apparatContextMenu"), QStringLiteral("Action_CallSSHApp")),
                {"-e", "ssh", "-p", "2222", "127.0.0.2"});

    // A click on the toolbar's button.
    QAction* ssh = ActionIn(QStringLiteral("apparatToolbar"), QStringLiteral("Action_CallSSHApp"));
    QVERIFY(ssh);
    // Goes through the button itself, where ExpectStart() would trigger the action directly.
    QWidget* button = m_window->findChild<QToolBar*>(QStringLiteral("apparatToolbar"))->widgetForAction(ssh);
    QVERIFY(button);
    m_recorder.Arm();
    QTest::mouseClick(button, Qt::LeftButton);
    QString program;
    QStringList recorded;
    QVERIFY(m_recorder.WaitForStart(&program, &recorded));
    // The outer parentheses keep the macro from taking the commas in the braces as its own.
    QCOMPARE(recorded, (QStringList{"-e", "ssh", "-p", "2222", "127.0.0.2"}));
}

void TestPelloryEndToEnd::editedLinesSurviveRestart()
{
    QSettings().remove(QStringLiteral("Pellory"));
    Start();
    Login(QStringLiteral("admin"), QStringLiteral("p4"));
    QAction* settings = ActionIn(QStringLiteral("settingsMenu"), QStringLiteral("Action_EditSettings"));
    QVERIFY(settings);
    QVERIFY(settings->isEnabled());
    const QString telnet = QStringLiteral("x-terminal-emulator -T $IPAddress -e telnet -l noc $IPAddress $Port");
    const QString ssh = QStringLiteral("x-terminal-emulator -e ssh -l noc -p $Port $IPAddress");
    bool edited = false;
    // Runs while trigger() below is held by the dialog. If no dialog came, edited would stay
    // false.
    m_boxes.HandleNextDialog([&](QWidget* dialog) {
        // One line gets a leading blank and the other a trailing one; the stored lines are
        // expected without them.
        dialog->findChild<QLineEdit*>(QStringLiteral("m_Edit_TelnetClientCmdLine"))->setText(QLatin1Char(' ') + telnet);
        dialog->findChild<QLineEdit*>(QStringLiteral("m_Edit_SSHClientCmdLine"))->setText(ssh + QLatin1Char(' '));
        dialog->findChild<QPushButton*>(QStringLiteral("m_Button_OK"))->click();
        edited = true;
    });
    settings->trigger();
    QVERIFY(edited);
    Close();
    QCOMPARE(QSettings().value(QStringLiteral("Pellory/TelnetClientCmdLine")).toString(), telnet);
    QCOMPARE(QSettings().value(QStringLiteral("Pellory/SSHClientCmdLine")).toString(), ssh);

    // The second window must get the lines from the settings store, and a user who may not edit
    // them still uses them.
    Start();
    Login(QStringLiteral("oper"), QStringLiteral("p2"));
    SelectNewDevice();
    // Both $IPAddress placeholders of the edited line are filled in, the one after -T and the one
    // before the port.
    ExpectStart(ActionIn(QStringLiteral("apparatToolbar"), QStringLiteral("Action_CallTelnetApp")),
                {"-T", "127.0.0.2", "-e", "telnet", "-l", "noc", "127.0.0.2", "2323"});
    ExpectStart(ActionIn(QStringLiteral("apparatMenu"), QStringLiteral("Action_CallSSHApp")),
                {"-e", "ssh", "-l", "noc", "-p", "2222", "127.0.0.2"});
}

void TestPelloryEndToEnd::mapFileScopedAddress_data()
{
    // What the map file names as the device's address; empty when the file is refused.
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("sshTarget");
    QTest::newRow("interface name") << "fe80::1%eth0"
                                    << "fe80::1%eth0";
    QTest::newRow("interface number") << "fe80::1%2"
                                      << "fe80::1%2";
    // ssh reads user@host, so this text as a target would name the host 127.0.0.1.
    QTest::newRow("scope naming a user and a host") << "fe80::1%eth0@127.0.0.1"
                                                    << "";
    QTest::newRow("scope naming a jump host") << "fe80::1%x@127.0.0.3"
                                              << "";
}

void TestPelloryEndToEnd::mapFileScopedAddress()
{
    QFETCH(QString, address);
    QFETCH(QString, sshTarget);
    // The configuration module loads the map as at start-up or from the files menu.
    const QString plugin = m_folder + QStringLiteral("/Modules/Optional/Configuration.so");
    // The rows share the folder: the first one copies the plug-in, and a second copy would fail on
    // the existing file.
    QVERIFY(QFile::exists(plugin)
            || QFile::copy(TestPaths::StageDir() + QStringLiteral("/Modules/Optional/Configuration.so"), plugin));
    QSettings().remove(QStringLiteral("Pellory"));
    // Nothing loaded at start: the map holds the one device made here.
    QSettings().remove(QStringLiteral("LastConfigFileName"));
    Start();
    Login(QStringLiteral("oper"), QStringLiteral("p2"));
    SelectNewDevice();
    // Without secrets, whose place would not match the edited address.
    IItem* made = m_window->GetKernel()->GetItemsContainer()->GetRootItem()->GetChild(0);
    made->SetReadCommunity(QString());
    made->SetWriteCommunity(QString());
    made->SetTrapCommunity(QString());
    const QString path = QDir(TestPaths::Scratch()).filePath(QStringLiteral("scoped.qxc"));
    auto* save = m_window->findChild<QAction*>(QStringLiteral("Action_SaveConfig_Silent"));
    auto* load = m_window->findChild<QAction*>(QStringLiteral("Action_LoadConfig_Silent"));
    QVERIFY(save && load);
    // The action takes the file path from its own text.
    save->setText(path);
    save->trigger();
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    file.close();
    QJsonArray stored = root[QStringLiteral("items")].toArray();
    QCOMPARE(stored.size(), 1);
    QJsonObject device = stored[0].toObject();
    // The JSON classes hand out copies, so the changed device goes back into the array and the
    // array into the root object.
    device[QStringLiteral("address")] = address;
    stored[0] = device;
    root[QStringLiteral("items")] = stored;
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QJsonDocument(root).toJson());
    // Closing flushes the file, so the load below reads it whole.
    file.close();

    m_boxes.Clear();
    m_boxes.AnswerBoxes(QMessageBox::Ok, 2);
    load->setText(path);
    load->trigger();
    IItemsContainer* container = m_window->GetKernel()->GetItemsContainer();
    IItem* mapRoot = container->GetRootItem();
    if (sshTarget.isEmpty()) {
        // Refused whole, naming the field; the map is the one from before the load.
        QCOMPARE(m_boxes.SeenBoxes().size(), 1);
        QVERIFY2(m_boxes.SeenBoxes().first().text.contains(QStringLiteral("items[0].address: неверный IP-адрес")),
                 qPrintable(m_boxes.SeenBoxes().first().text));
        QCOMPARE(mapRoot->GetChildCount(), 1);
        QCOMPARE(container->GetAddressByUID(mapRoot->GetChild(0)->GetUID()), QHostAddress(QStringLiteral("127.0.0.2")));
        m_boxes.Clear();
        // The device that stays is the operator's own: ssh goes to its address only.
        sshTarget = QStringLiteral("127.0.0.2");
    } else {
        QVERIFY2(m_boxes.SeenBoxes().isEmpty(), qPrintable(m_boxes.SeenBoxes().value(0).text));
        // One child and not two: the loaded map replaces the earlier device instead of joining it.
        QCOMPARE(mapRoot->GetChildCount(), 1);
    }
    // Selected again by the UID that the item has now, since a load may have replaced the item.
    container->SelectByUID(mapRoot->GetChild(0)->GetUID());
    ExpectStart(ActionIn(QStringLiteral("apparatMenu"), QStringLiteral("Action_CallSSHApp")),
                {"-e", "ssh", "-p", "2222", sshTarget});
}

QTEST_MAIN(TestPelloryEndToEnd)
#include "tst_pelloryendtoend.moc"
