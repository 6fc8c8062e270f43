// End to end: the real kernel and main window load the staged plug-in from the program
// folder. An operator starts the Telnet and SSH clients of the selected device from the
// device menu, toolbar and context menu; an administrator's edits of the two lines
// survive a restart.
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

#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QToolBar>
#include <QtTest>

#include <memory>

class TestPelloryEndToEnd : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void operatorStartsClients();
    void editedLinesSurviveRestart();

private:
    void Start();
    void Close();
    void Login(const QString& user, const QString& password);
    // A device with its own ports on the shown map, selected in the item tree.
    void SelectNewDevice();
    QAction* ActionIn(const QString& place, const QString& name) const;
    // Triggers the action and checks what the client was started with.
    void ExpectStart(QAction* action, const QStringList& arguments);

    ClientRecorder m_recorder;
    ModalBoxAnswerer m_boxes;
    std::unique_ptr<CMainWindow> m_window;
};

void TestPelloryEndToEnd::initTestCase()
{
    const QString folder = UserFileFixture::Create(
        QStringLiteral("pellory"), {QStringLiteral("guest::1"), QStringLiteral("root:p5:5"), QStringLiteral("oper:p2:2"),
                                    QStringLiteral("admin:p4:4")});
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/Modules/Optional")));
    QVERIFY(QFile::copy(TestPaths::StageDir() + QStringLiteral("/Modules/Optional/Pellory.so"),
                        folder + QStringLiteral("/Modules/Optional/Pellory.so")));
    ProgramSettingsFixture::Prepare();
    QVERIFY(m_recorder.Install());
}

void TestPelloryEndToEnd::cleanup()
{
    if (m_window)
        Close();
}

void TestPelloryEndToEnd::Start()
{
    m_boxes.AnswerBoxes(QMessageBox::Ok, 4);
    m_window = std::make_unique<CMainWindow>();
    m_window->UpdateActionsForRole();
    m_window->show();
    m_boxes.Clear();
}

void TestPelloryEndToEnd::Close()
{
    m_window->close();
    m_window.reset();
    QGuiApplication::restoreOverrideCursor();
}

void TestPelloryEndToEnd::Login(const QString& user, const QString& password)
{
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
    params.telnetPort = 2323;
    params.sshPort = 2222;
    IItem* root = items->GetRootItem();
    items->CreateItem(root, &params, true, true);
    items->SelectByUID(root->GetChild(root->GetChildCount() - 1)->GetUID());
    QList<quint64> selected;
    items->GetSelectedUIDs(&selected);
    QCOMPARE(selected.size(), 1);
}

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

void TestPelloryEndToEnd::ExpectStart(QAction* action, const QStringList& arguments)
{
    QVERIFY(action);
    QVERIFY(action->isEnabled());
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
    QWidget* button = m_window->findChild<QToolBar*>(QStringLiteral("apparatToolbar"))->widgetForAction(ssh);
    QVERIFY(button);
    m_recorder.Arm();
    QTest::mouseClick(button, Qt::LeftButton);
    QString program;
    QStringList recorded;
    QVERIFY(m_recorder.WaitForStart(&program, &recorded));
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
    m_boxes.HandleNextDialog([&](QWidget* dialog) {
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

    Start();
    Login(QStringLiteral("oper"), QStringLiteral("p2"));
    SelectNewDevice();
    ExpectStart(ActionIn(QStringLiteral("apparatToolbar"), QStringLiteral("Action_CallTelnetApp")),
                {"-T", "127.0.0.2", "-e", "telnet", "-l", "noc", "127.0.0.2", "2323"});
    ExpectStart(ActionIn(QStringLiteral("apparatMenu"), QStringLiteral("Action_CallSSHApp")),
                {"-e", "ssh", "-l", "noc", "-p", "2222", "127.0.0.2"});
}

QTEST_MAIN(TestPelloryEndToEnd)
#include "tst_pelloryendtoend.moc"
