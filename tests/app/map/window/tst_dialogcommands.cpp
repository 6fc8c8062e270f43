// Every dialog command of the main window, triggered through its action as root: the
// dialog that comes up, its parent, and the help page handed to the URL opener.
#include "CMainWindow.h"
#include "LoginAnswer.h"
#include "ModalBoxAnswerer.h"
#include "ProgramSettingsFixture.h"
#include "ScreenShot.h"
#include "TestPaths.h"
#include "UrlCatcher.h"
#include "UserFileFixture.h"
#include "WindowGeometry.h"

#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QStatusBar>
#include <QTest>

#include <algorithm>

namespace {

class tst_dialogcommands : public QObject
{
    Q_OBJECT

private:
    // Logs root in through the login dialog, so every command is enabled.
    void LoginAsRoot(CMainWindow* window)
    {
        m_answerer.HandleNextDialog(LoginAnswer(QStringLiteral("root"), QStringLiteral("secret")));
        window->OnLogin();
        QCOMPARE(window->GetKernel()->GetUserRole(), 5);
    }

    // The window shared by the commands, with root logged in; built on first use.
    CMainWindow* Window()
    {
        if (!m_window) {
            m_folder = UserFileFixture::Create(
                QStringLiteral("commands"),
                {QStringLiteral("guest::1"), QStringLiteral("op:p2:2"), QStringLiteral("root:secret:5")});
            m_window = std::make_unique<CMainWindow>();
            m_window->UpdateActionsForRole();
            LoginAsRoot(m_window.get());
        }
        return m_window.get();
    }

    ModalBoxAnswerer m_answerer;
    QString m_folder;
    std::unique_ptr<CMainWindow> m_window;

private slots:
    void initTestCase() { ProgramSettingsFixture::Prepare(); }

    void cleanupTestCase() { m_window.reset(); }

    // The first run after installation opens the registration form from the window's
    // action before root sets a password; cancelling that ends the start.
    void firstRunOpensRegistration()
    {
        UserFileFixture::Create(QStringLiteral("firstrun"), {QStringLiteral("InitialAdmin/%=!::0"),
                                                             QStringLiteral("guest::1"), QStringLiteral("root::5")});
        QStringList seen;
        const auto record = [&seen](QWidget* dialog) {
            seen << QString::fromLatin1(dialog->metaObject()->className());
            qobject_cast<QDialog*>(dialog)->reject();
        };
        m_answerer.Clear();
        m_answerer.HandleNextDialog(record);
        m_answerer.HandleNextDialog(record);
        m_answerer.AnswerBoxes(QMessageBox::Ok);
        CMainWindow window;
        QCOMPARE(seen, (QStringList{QStringLiteral("RegisterDlg"), QStringLiteral("AccountDialog")}));
        QCOMPARE(m_answerer.SeenBoxes().size(), 1);
        const ModalBoxAnswerer::Seen box = m_answerer.SeenBoxes().first();
        QCOMPARE(box.title, QStringLiteral("Инициализация ядра: критическая ошибка"));
        // The window it belongs to is not shown yet: the box stands in the middle of the screen.
        QVERIFY(!box.parent->isVisible());
        const QPoint middle = QGuiApplication::primaryScreen()->availableGeometry().center();
        QVERIFY2((box.frame.center() - middle).manhattanLength() <= 2,
                 qPrintable(QStringLiteral("%1,%2").arg(box.frame.center().x()).arg(box.frame.center().y())));
    }

    // Shown maximised, the window may not have its full size yet when the login comes up
    // (the window manager sets it later): the login stands in the middle of the screen, not
    // over the window's first rectangle in the corner.
    void loginCentredOnTheScreen()
    {
        CMainWindow* window = Window();
        window->setGeometry(0, 0, 400, 300);
        window->showMaximized();
        QRect login;
        QString seenClass;
        m_answerer.HandleNextDialog([&](QWidget* dialog) {
            seenClass = QString::fromLatin1(dialog->metaObject()->className());
            login = dialog->frameGeometry();
            ScreenShot::Take(dialog, QStringLiteral("ru-login"));
            qobject_cast<QDialog*>(dialog)->reject();
        });
        window->OnLogin();
        window->hide();
        QCOMPARE(seenClass, QStringLiteral("LoginDialog"));
        const QPoint middle = QGuiApplication::primaryScreen()->availableGeometry().center();
        QVERIFY2((login.center() - middle).manhattanLength() <= 2,
                 qPrintable(QStringLiteral("%1,%2").arg(login.center().x()).arg(login.center().y())));
    }

    void opensItsDialog_data()
    {
        // clang-format off
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("dialogClass");
        QTest::addColumn<bool>("parented");

        QTest::newRow("about") << "AboutAction" << "AboutDialog" << true;
        QTest::newRow("settings") << "EditSettingsAction" << "CSettingsDialog" << true;
        QTest::newRow("MIB paths") << "EditMIBPathsAction" << "CSMIPathDialog" << true;
        QTest::newRow("language") << "SelectLanguageAction" << "CDialog_LangSelection" << true;
        QTest::newRow("SNMP settings") << "EditSNMPSettingsAction" << "CSNMPSettingsDlg" << true;
        QTest::newRow("hub names") << "SNMPcHubnamesAction" << "CSNMPcHubnamesDlg" << true;
        QTest::newRow("accounts") << "ManageAccountsAction" << "AuthoriseManageDialog" << true;
        QTest::newRow("own password") << "ChangePasswordAction" << "AccountDialog" << true;
        QTest::newRow("registration") << "RegisterAction" << "RegisterDlg" << false;
        QTest::newRow("text export") << "NetConfigurationExportAction" << "QFileDialog" << true;
        QTest::newRow("priorities") << "EditEventPropertiesAction" << "CEventPriorityPropertiesDlg" << true;
        QTest::newRow("mailing groups") << "EditMailingParamsAction" << "CMailingParamsGroupsDlg" << true;
        QTest::newRow("syslog") << "SyslogSettingsAction" << "CSyslogSettingsDlg" << true;
        // clang-format on
    }

    void opensItsDialog()
    {
        QFETCH(QString, action);
        QFETCH(QString, dialogClass);
        QFETCH(bool, parented);

        CMainWindow* window = Window();
        auto* command = window->findChild<QAction*>(action);
        QVERIFY(command);
        QVERIFY(command->isEnabled());
        QString seenClass;
        QWidget* seenParent = nullptr;
        bool seenModal = false;
        int width = 0;
        int titleWidth = 0;
        m_answerer.HandleNextDialog([&](QWidget* dialog) {
            seenClass = QString::fromLatin1(dialog->metaObject()->className());
            seenParent = dialog->parentWidget();
            seenModal = dialog->isModal();
            width = dialog->width();
            titleWidth = WindowGeometry::TitleBarWidth(dialog);
            ScreenShot::Take(dialog, QStringLiteral("ru-") + QString::fromLatin1(QTest::currentDataTag()));
            qobject_cast<QDialog*>(dialog)->reject();
        });
        command->trigger();
        QCOMPARE(seenClass, dialogClass);
        // The title bar shows the whole title.
        QVERIFY2(width >= titleWidth, qPrintable(QStringLiteral("%1 < %2").arg(width).arg(titleWidth)));
        QVERIFY(seenModal);
        QCOMPARE(seenParent, parented ? static_cast<QWidget*>(window) : nullptr);
        QVERIFY(!QApplication::activeModalWidget());
    }

    // A cancelled account manager still enables the actions anew for the role and
    // rewrites the status labels.
    void accountManagerRefreshesTheWindow()
    {
        CMainWindow* window = Window();
        window->PrintAction->setEnabled(false);
        window->EditSettingsAction->setEnabled(false);
        const QList<QLabel*> labels = window->statusBar()->findChildren<QLabel*>();
        QVERIFY(!labels.isEmpty());
        for (QLabel* label : labels)
            label->clear();
        m_answerer.HandleNextDialog([](QWidget* dialog) { qobject_cast<QDialog*>(dialog)->reject(); });
        window->ManageAccountsAction->trigger();
        QVERIFY(window->PrintAction->isEnabled());
        QVERIFY(window->EditSettingsAction->isEnabled());
        const bool named = std::any_of(labels.cbegin(), labels.cend(), [](const QLabel* label) {
            return label->text().trimmed() == QStringLiteral("root");
        });
        QVERIFY(named);
    }

    void helpOpensTheManual()
    {
        UrlCatcher files(QStringLiteral("file"));
        Window()->HelpAction->trigger();
        QCOMPARE(files.Urls(),
                 QList<QUrl>{QUrl::fromLocalFile(m_folder + QStringLiteral("/Docs/ZelvaneQuaxel_manual.html"))});
    }

    // With nothing to open web pages (no URL opener, no browser on the path), the
    // operator is told where the help file is.
    void helpWithoutBrowserNamesTheFile()
    {
        CMainWindow* window = Window();
        const QByteArray path = qgetenv("PATH");
        const QByteArray browser = qgetenv("BROWSER");
        qputenv("PATH", QFile::encodeName(TestPaths::Scratch()));
        qunsetenv("BROWSER");
        qunsetenv("DEFAULT_BROWSER");
        m_answerer.Clear();
        m_answerer.AnswerBoxes(QMessageBox::Ok);
        window->HelpAction->trigger();
        qputenv("PATH", path);
        if (!browser.isEmpty())
            qputenv("BROWSER", browser);
        QCOMPARE(m_answerer.SeenBoxes().size(), 1);
        const ModalBoxAnswerer::Seen box = m_answerer.SeenBoxes().first();
        QCOMPARE(box.title, QStringLiteral("Справка"));
        QCOMPARE(box.parent, static_cast<QWidget*>(window));
        QVERIFY2(box.text.contains(m_folder + QStringLiteral("/Docs/ZelvaneQuaxel_manual.html")), qPrintable(box.text));
    }

    // The help page is part of the installation.
    void manualIsStaged()
    {
        QVERIFY(QFile::exists(TestPaths::StageDir() + QStringLiteral("/Docs/ZelvaneQuaxel_manual.html")));
    }
};

} // namespace

QTEST_MAIN(tst_dialogcommands)
#include "tst_dialogcommands.moc"
