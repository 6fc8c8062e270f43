// The main window in process: start-up boxes, enabling by role, the map commands, zoom
// and the toolbar state file.
#include "CItem.h"
#include "CItemsContainer.h"
#include "CMainWindow.h"
#include "CScene.h"
#include "LoginAnswer.h"
#include "ModalBoxAnswerer.h"
#include "ProgramSettingsFixture.h"
#include "UserFileFixture.h"

#include <QComboBox>
#include <QDir>
#include <QTabBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <memory>

namespace {

// Records the item dialog instead of running it.
class RecordingWindow : public CMainWindow
{
public:
    // Stands in for the modal dialog, so slotEditItem returns at once and no answer has to be
    // prepared for it.
    bool ExecItemDialog(CItem* item) override
    {
        edited.append(item->GetName());
        return false;
    }
    // Names in call order. Entries are never removed, so an unchanged list means that no further
    // dialog was asked for.
    QStringList edited;
};

// The entry for role r is at index r - 1, and Login relies on that order. The first two fields are
// what it enters in the login dialog. The guest's second field is empty, but split keeps empty
// parts, so index 1 exists there too.
const QStringList Accounts{QStringLiteral("guest::1"), QStringLiteral("op:p2:2"), QStringLiteral("senior:p3:3"),
                           QStringLiteral("admin:p4:4"), QStringLiteral("root:p5:5")};

class tst_mainwindow : public QObject
{
    Q_OBJECT

private:
    // The accounts must be in place before the window is built, because the kernel starts inside
    // the constructor. No one is logged in yet, so the explicit update brings the actions to the
    // state for role 0.
    std::unique_ptr<RecordingWindow> MakeWindow(const QString& tag)
    {
        m_folder = UserFileFixture::Create(tag, Accounts);
        auto window = std::make_unique<RecordingWindow>();
        window->UpdateActionsForRole();
        return window;
    }

    // Logs in through the login dialog as the account of that role.
    void Login(CMainWindow* window, int role)
    {
        // Takes roles 1 to 5 only. Role 0 means no login and would ask for index -1, so callers
        // skip the call for it.
        const QStringList account = Accounts.at(role - 1).split(QLatin1Char(':'));
        // Must be set up before OnLogin, which runs the dialog and comes back only when that is
        // closed.
        m_answerer.HandleNextDialog(LoginAnswer(account.at(0), account.at(1)));
        window->OnLogin();
        QCOMPARE(window->GetKernel()->GetUserRole(), role);
    }

    // Creates the item under the root and returns the root's last child, which relies on new items
    // being appended. The name is set after InitItemParams so that the defaults cannot replace it.
    CItem* AddDevice(CMainWindow* window, const QString& name)
    {
        IItemsContainer* items = window->GetKernel()->GetItemsContainer();
        ItemParams params;
        items->InitItemParams(&params, 1);
        params.name = name;
        items->CreateItem(items->GetRootItem(), &params, true, true);
        IItem* root = items->GetRootItem();
        return static_cast<CItem*>(root->GetChild(root->GetChildCount() - 1));
    }

    // Shared by all tests, and the list of seen boxes goes on growing across them. A test that
    // counts boxes therefore calls Clear first.
    ModalBoxAnswerer m_answerer;
    QString m_folder;

private slots:
    // Runs once before the first test, so the settings are ready before any window is built.
    void initTestCase() { ProgramSettingsFixture::Prepare(); }

    void criticalStartBuildsNoMore()
    {
        // Only a program folder is set up here; Create with the accounts list is not called, and
        // the start of the kernel fails.
        UserFileFixture::ProgramFolder(QStringLiteral("nousers"));
        m_answerer.Clear();
        // The answer has to be ready before the window is declared, as the box appears during
        // construction and would otherwise wait for a user.
        m_answerer.AnswerBoxes(QMessageBox::Ok);
        CMainWindow window;
        QCOMPARE(m_answerer.SeenBoxes().size(), 1);
        QCOMPARE(m_answerer.SeenBoxes().first().title, QStringLiteral("Инициализация ядра: критическая ошибка"));
        // After a critical error the constructor stops early, so the container, the zoom box and
        // the tree's model do not exist. Code that may run after such a start has to expect null
        // here.
        QCOMPARE(window.GetKernel()->GetItemsContainer(), nullptr);
        QCOMPARE(window.GetZoomCombo(), nullptr);
        QVERIFY(!window.eventsTreeView->model());
    }

    void warningStartGoesOn()
    {
        m_folder = UserFileFixture::Create(QStringLiteral("warning"), Accounts);
        QDir().mkpath(m_folder + QStringLiteral("/Modules/Optional"));
        // The text in this file is no loadable library. As the file lies under Optional, the start
        // reports one warning and goes on.
        QFile broken(m_folder + QStringLiteral("/Modules/Optional/broken.so"));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("junk");
        // Closing flushes the text to disk before the window's constructor looks at the folder.
        broken.close();
        m_answerer.Clear();
        m_answerer.AnswerBoxes(QMessageBox::Ok);
        CMainWindow window;
        QCOMPARE(m_answerer.SeenBoxes().size(), 1);
        QCOMPARE(m_answerer.SeenBoxes().first().title, QStringLiteral("Инициализация ядра: предупреждение"));
        QVERIFY(m_answerer.SeenBoxes().first().text.startsWith(QStringLiteral("[Предупреждение] ")));
        QVERIFY(window.GetZoomCombo());
        QCOMPARE(window.GetZoomCombo()->currentText(), QStringLiteral("100%"));
        QVERIFY(window.eventsTreeView->model());
        QVERIFY(window.viewToolbar->actions().indexOf(window.GetNavigation()->GetBackAction())
                < window.viewToolbar->actions().indexOf(window.ZoomInAction));
    }

    void enablingByRole_data()
    {
        // clang-format off
        QTest::addColumn<int>("role");
        // Role 0 is the state before any login, so the rows also cover a window that has just
        // started.
        for (int role = 0; role <= 5; ++role)
            QTest::addRow("role %d", role) << role;
        // clang-format on
    }

    void enablingByRole()
    {
        QFETCH(int, role);
        auto window = MakeWindow(QStringLiteral("roles"));
        if (role > 0)
            Login(window.get(), role);
        // Each pair holds the lowest role and the actions it opens. An action must be enabled
        // exactly when the role reaches that minimum: role 3 has the groups 0, 2 and 3, but not 4.
        // The group with 0 works even before login.
        const QList<QPair<int, QList<QAction*>>> groups{
            {2, {window->ChangePasswordAction, window->EditApparatureAction, window->EditEventAction}},
            {3,
             {window->AddApparatureAction, window->RemoveApparatureAction, window->LinkModeAction,
              window->NetConfigurationExportAction, window->PrintAction, window->AddKnobAction,
              window->RemoveKnobAction, window->RemoveLinkSegmentAction}},
            {4,
             {window->EditSettingsAction, window->EditMIBPathsAction, window->SelectLanguageAction,
              window->EditSNMPSettingsAction, window->EditMailingParamsAction, window->EditEventPropertiesAction,
              window->SyslogSettingsAction, window->SNMPcHubnamesAction, window->ManageAccountsAction}},
            {0,
             {window->ExitAction, window->HelpAction, window->AboutAction, window->LoginAction, window->ZoomInAction,
              window->ZoomOutAction, window->ZoomNormalAction, window->CollapseAllApparaturesAction,
              window->ExpandAllApparaturesAction}},
        };
        for (const auto& [minimum, actions] : groups) {
            for (QAction* action : actions)
                QVERIFY2(action->isEnabled() == (role >= minimum), qPrintable(action->objectName()));
        }
        QCOMPARE(window->commonToolbar->actions().count(window->TestAction), role == 5 ? 1 : 0);
        // The window is not shown in this test, so isVisible would be false for every role.
        // isHidden tells whether the toolbar itself was hidden.
        QCOMPARE(window->commonToolbar->isHidden(), role < 5);
        QCOMPARE(window->commonToolbar->isEnabled(), role == 5);
    }

    void leftTabTitlesWhole_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::newRow("1280 x 800") << QSize(1280, 800);
        QTest::newRow("1600 x 1000") << QSize(1600, 1000);
    }

    void leftTabTitlesWhole()
    {
        QFETCH(QSize, screen);
        auto window = MakeWindow(QStringLiteral("tabs"));
        window->resize(screen);
        window->show();
        // Tab positions are final only after the window has been laid out on screen, so the
        // measurements wait for that.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QTabBar* tabs = window->leftTabWidget->tabBar();
        QCOMPARE(tabs->tabText(2), QStringLiteral("Типы событий"));
        for (int i = 0; i < tabs->count(); ++i) {
            // A title is whole if its tab lies inside the bar and is at least as wide as the text.
            // Both are needed, because a tab can fit in the bar by eliding its title.
            QVERIFY2(tabs->rect().contains(tabs->tabRect(i)), qPrintable(tabs->tabText(i)));
            QVERIFY2(tabs->tabRect(i).width() >= tabs->fontMetrics().horizontalAdvance(tabs->tabText(i)),
                     qPrintable(tabs->tabText(i)));
        }
        // The scroll arrows of a QTabBar are tool buttons among its children, shown when the tabs
        // do not fit.
        for (const QToolButton* scroll : tabs->findChildren<QToolButton*>())
            QVERIFY(!scroll->isVisible());
    }

    void rootTwiceThenAdministrator()
    {
        auto window = MakeWindow(QStringLiteral("root"));
        Login(window.get(), 5);
        // The second login as root must not add the test action again, and the login as role 4
        // must take it off.
        Login(window.get(), 5);
        QCOMPARE(window->commonToolbar->actions().count(window->TestAction), 1);
        Login(window.get(), 4);
        QCOMPARE(window->commonToolbar->actions().count(window->TestAction), 0);
        QVERIFY(window->commonToolbar->isHidden());
    }

    void roleChangeEndsLinkMode()
    {
        auto window = MakeWindow(QStringLiteral("linkmode"));
        Login(window.get(), 3);
        auto* items = static_cast<CItemsContainer*>(window->GetKernel()->GetItemsContainer());
        window->LinkModeAction->setChecked(true);
        QCOMPARE(items->GetMapScene()->GetMode(), 0);
        // Role 4 may use link mode as well, so it is the change of role that ends the mode and not
        // a missing right. The scene's mode goes from 0 back to 1.
        Login(window.get(), 4);
        QVERIFY(!window->LinkModeAction->isChecked());
        QCOMPARE(items->GetMapScene()->GetMode(), 1);
    }

    void removeAsksFirst()
    {
        auto window = MakeWindow(QStringLiteral("remove"));
        IItemsContainer* items = window->GetKernel()->GetItemsContainer();
        // Keeps the UID and not the pointer, because the item is gone after the removal while a
        // lookup by UID can still be made.
        const quint64 uid = AddDevice(window.get(), QStringLiteral("dev"))->GetUID();
        items->SelectByUID(uid);

        m_answerer.Clear();
        m_answerer.AnswerBoxes(QMessageBox::No);
        window->slotRemoveItem();
        QCOMPARE(m_answerer.SeenBoxes().size(), 1);
        QCOMPARE(m_answerer.SeenBoxes().first().title, QStringLiteral("Удаление"));
        QCOMPARE(m_answerer.SeenBoxes().first().text, QStringLiteral("Подтверждаете удаление?"));
        QVERIFY(items->GetItemByUID(uid));

        // No Clear here, so the count below goes on from 1 to 2.
        m_answerer.AnswerBoxes(QMessageBox::Yes);
        window->slotRemoveItem();
        QCOMPARE(m_answerer.SeenBoxes().size(), 2);
        QVERIFY(!items->GetItemByUID(uid));

        // Nothing selected: no question.
        window->slotRemoveItem();
        QCOMPARE(m_answerer.SeenBoxes().size(), 2);
    }

    void removeContainerWithItsChild()
    {
        auto window = MakeWindow(QStringLiteral("removenested"));
        IItemsContainer* items = window->GetKernel()->GetItemsContainer();
        ItemParams params;
        // The same params object is filled anew for each item, first for the container and then
        // for its child.
        items->InitItemParams(&params, 0);
        items->CreateItem(items->GetRootItem(), &params, true, true);
        IItem* net = items->GetRootItem()->GetChild(0);
        items->InitItemParams(&params, 1);
        items->CreateItem(net, &params, true, true);
        // Both UIDs are read before the removal, since net must not be used after it.
        const quint64 netUid = net->GetUID();
        const quint64 childUid = net->GetChild(0)->GetUID();
        auto* tree = window->apparatureTreeView;
        auto* model = tree->model();
        const QModelIndex netIndex = model->index(0, 0);
        tree->selectionModel()->select(netIndex, QItemSelectionModel::Select);
        // Parent and child are both selected. Removing the parent takes the child with it, so the
        // slot must cope with a selected item that has already gone.
        tree->selectionModel()->select(model->index(0, 0, netIndex), QItemSelectionModel::Select);
        m_answerer.AnswerBoxes(QMessageBox::Yes);
        window->slotRemoveItem();
        QVERIFY(!items->GetItemByUID(netUid));
        QVERIFY(!items->GetItemByUID(childUid));
        QCOMPARE(items->GetRootItem()->GetChildCount(), 0);
    }

    void editNeedsExactlyOneObject()
    {
        auto window = MakeWindow(QStringLiteral("edit"));
        IItemsContainer* items = window->GetKernel()->GetItemsContainer();
        AddDevice(window.get(), QStringLiteral("one"));
        AddDevice(window.get(), QStringLiteral("two"));
        window->slotEditItem();
        QVERIFY(window->edited.isEmpty());

        auto* tree = window->apparatureTreeView;
        // The tree's top rows are the root's children in order of creation, so row 0 is "one".
        // ClearAndSelect makes it the sole selection.
        tree->selectionModel()->select(tree->model()->index(0, 0), QItemSelectionModel::ClearAndSelect);
        window->slotEditItem();
        QCOMPARE(window->edited, QStringList{QStringLiteral("one")});

        // Select adds to the selection, which makes two rows, so the list must stay as it was.
        tree->selectionModel()->select(tree->model()->index(1, 0), QItemSelectionModel::Select);
        window->slotEditItem();
        QCOMPARE(window->edited, QStringList{QStringLiteral("one")});
        Q_UNUSED(items);
    }

    void zoomEnds()
    {
        auto window = MakeWindow(QStringLiteral("zoom"));
        QComboBox* combo = window->GetZoomCombo();
        auto* items = static_cast<CItemsContainer*>(window->GetKernel()->GetItemsContainer());
        // Choosing an entry also sets the scale of the shown map: the last one, 400%, gives 4.0.
        // Zooming in from there, or out from the first entry, stays where it is.
        combo->setCurrentIndex(combo->count() - 1);
        QCOMPARE(combo->currentText(), QStringLiteral("400%"));
        QCOMPARE(items->GetShownContainer()->GetScale(), 4.0);
        window->slotZoomIn();
        QCOMPARE(combo->currentText(), QStringLiteral("400%"));
        window->slotZoomNormal();
        QCOMPARE(combo->currentText(), QStringLiteral("100%"));
        QCOMPARE(items->GetShownContainer()->GetScale(), 1.0);
        combo->setCurrentIndex(0);
        window->slotZoomOut();
        QCOMPARE(combo->currentText(), QStringLiteral("12.5%"));
        window->slotZoomIn();
        QCOMPARE(combo->currentText(), QStringLiteral("25%"));
        // No entry stands for 0.3, and the box then goes to 100% and not to the nearest entry,
        // 25%.
        window->SelectZoomEntry(0.3);
        QCOMPARE(combo->currentText(), QStringLiteral("100%"));
    }

    void toolbarStateRoundTrip()
    {
        auto window = MakeWindow(QStringLiteral("toolbars"));
        const QString path = CMainWindow::ToolbarStateFilePath();
        QCOMPARE(QFileInfo(path).absolutePath(), QFileInfo(m_folder).absoluteFilePath());
        window->SaveToolbarState();
        QVERIFY(QFile::exists(path));
        // Moved away after saving, so that the return to the top can come only from the restored
        // state.
        window->addToolBar(Qt::LeftToolBarArea, window->filesToolbar);
        QCOMPARE(window->toolBarArea(window->filesToolbar), Qt::LeftToolBarArea);
        window->RestoreToolbarState();
        QCOMPARE(window->toolBarArea(window->filesToolbar), Qt::TopToolBarArea);

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // Half a file is no valid state. The toolbar is moved to the left again first, so staying
        // there shows that the damaged file changed nothing.
        QVERIFY(file.resize(file.size() / 2));
        file.close();
        window->addToolBar(Qt::LeftToolBarArea, window->filesToolbar);
        window->RestoreToolbarState();
        QCOMPARE(window->toolBarArea(window->filesToolbar), Qt::LeftToolBarArea);
    }

    void closingShutsTheKernelDown()
    {
        auto window = MakeWindow(QStringLiteral("closing"));
        // Removed first, so that the file found at the end must have been written during closing.
        QFile::remove(CMainWindow::ToolbarStateFilePath());
        window->show();
        QVERIFY(window->close());
        QVERIFY(window->GetKernel()->IsClosing());
        QVERIFY(!window->GetKernel()->GetEventTypes());
        QVERIFY(QFile::exists(CMainWindow::ToolbarStateFilePath()));
        // The override cursor belongs to the whole application. This drops one, so that a cursor
        // set while closing does not outlive the window, and does nothing if none is set.
        QApplication::restoreOverrideCursor();
    }
};

} // namespace

// The moc output is included at the end of this same file because the test class is local to it,
// inside the unnamed namespace.
QTEST_MAIN(tst_mainwindow)
#include "tst_mainwindow.moc"
