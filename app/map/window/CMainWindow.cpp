/*
 * Builds the main window around the kernel it owns and turns menu and toolbar actions into calls
 * on the kernel, its items container or a modal dialog. The constructor connects the actions,
 * starts the kernel and then fills the views; after a critical start-up error it stops early, so
 * later code has to cope with a missing zoom list or items container. The user's role decides
 * which actions are enabled, and it is read again after a login and after account management. Zoom
 * changes go through the zoom list, whose change signal passes the scale to the items container.
 * Closing the window shuts the kernel down and stores the toolbar layout.
 */
#include "CMainWindow.h"

#include "AboutDialog.h"
#include "CAuthorise.h"
#include "CBaseAction.h"
#include "CEventPriorityPropertiesDlg.h"
#include "CEventTypePropertiesDlg.h"
#include "CEventsModel.h"
#include "CItem.h"
#include "CItemDialog.h"
#include "CItemsContainer.h"
#include "CLanguages.h"
#include "CLink.h"
#include "CLinkDialog.h"
#include "CMailingParamsGroupsDlg.h"
#include "CNetworkTextExport.h"
#include "COidTreeModel.h"
#include "CPrinting.h"
#include "CSNMPSettingsDlg.h"
#include "CSNMPcHubnamesDlg.h"
#include "CSyslogSettingsDlg.h"
#include "CVirtualObject.h"
#include "ILink.h"
#include "MibTrapCollector.h"
#include "ModuleActionHook.h"
#include "ProgramFolder.h"
#include "RegisterDlg.h"
#include "UiParams.h"
#include "UserRole.h"
#include "WindowGeometry.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDataStream>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTabWidget>
#include <QUrl>

namespace {

// Given to both saveState and restoreState. Qt rejects a state saved under another number, so
// changing it makes stored layouts be ignored.
constexpr int ToolbarStateVersion = 1;

// The width a tab widget needs to show every tab's title whole, without scroll buttons.
int TabTitlesWidth(QTabWidget* tabs)
{
    const bool scrolls = tabs->usesScrollButtons();
    // While scroll buttons are allowed, the size hint may be narrower than the titles together.
    // They are turned off only for the measurement, and the former setting is put back.
    tabs->setUsesScrollButtons(false);
    const int width = tabs->minimumSizeHint().width();
    tabs->setUsesScrollButtons(scrolls);
    return width;
}
const char* const ToolbarStateFileName = "ToolbarsState.bin";

} // namespace

// The order matters: widgets, connections, labels and context menus come before m_kernel.Init,
// because the kernel receives this window there and can call back into it. The views are filled
// only after Init has succeeded.
CMainWindow::CMainWindow(QWidget* parent, Qt::WindowFlags flags)
    : QMainWindow(parent, flags)
{
    // Before the kernel starts: its start-up boxes come up while this window is hidden.
    qApp->installEventFilter(new WindowGeometry(this));
    setupUi(this);
    ConnectActions();

    m_userLabel = new QLabel;
    m_roleLabel = new QLabel;
    // A user name is free text, so it must not be read as rich text.
    m_userLabel->setTextFormat(Qt::PlainText);
    statusbar->addPermanentWidget(m_userLabel, 0);
    statusbar->addPermanentWidget(m_roleLabel, 0);

    CreateContextMenus();

    // This structure lives on the constructor's stack, so the pointer given to Init is valid only
    // until the constructor returns.
    UiParams tabs{leftTabWidget, rightTabWidget, bottomTabWidget};
    m_kernel.Init(this, &tabs, this, &m_moduleActions);

    // Level 2 is a critical error. The zoom list, navigation, events view and last configuration
    // are skipped, and the methods using m_zoomCombo test it for null for this reason.
    if (m_kernel.GetStartupLevel() == 2) {
        ShowStartupMessages();
        return;
    }

    CreateZoomCombo();
    SetupNavigation();
    apparatureTreeView->header()->hide();

    eventsTreeView->setModel(m_kernel.GetEventsModel());
    eventsTreeView->header()->hide();
    connect(eventsTreeView, &QTreeView::activated, this, &CMainWindow::OnEditEventType);
    connect(eventsTreeView, &QTreeView::customContextMenuRequested, this, &CMainWindow::OnEventTypesContextMenu);

    // At least 300 pixels, more if the titles need it: titles of 250 give 300, titles of 340 give
    // 340.
    leftTabWidget->resize(qMax(300, TabTitlesWidth(leftTabWidget)), leftTabWidget->height());

    m_kernel.GetConfigActions()->OnStartup();
    // restoreState places only toolbars that already exist, so it comes after the set-up of the
    // window and its modules.
    RestoreToolbarState();
    // After the last configuration's load, whose MIB files set aside are among them.
    ShowStartupMessages();
}

// Ends the kernel's start-up phase and shows what it gathered in a single box. The constructor
// calls this once on either path: straight after a critical error, or after the configuration has
// been loaded.
void CMainWindow::ShowStartupMessages()
{
    // The level is read after the phase has ended. Level 0 shows nothing, 1 is a warning and
    // anything else is shown as critical.
    m_kernel.EndStartup();
    const int level = m_kernel.GetStartupLevel();
    if (level == 0)
        return;
    QStringList lines;
    m_kernel.GetStartupMessages(&lines);
    QMessageBox box(level == 1 ? QMessageBox::Warning : QMessageBox::Critical,
                    level == 1 ? tr("Инициализация ядра: предупреждение")
                               : tr("Инициализация ядра: критическая ошибка"),
                    QString(), QMessageBox::Ok, this);
    // The messages name files and quote the libraries' errors: plain text only.
    box.setTextFormat(Qt::PlainText);
    box.setText(lines.join(QLatin1Char('\n')));
    box.setDetailedText(m_kernel.GetStartupDetails());
    box.exec();
}

CMainWindow::~CMainWindow()
{
    // Set first, because m_kernel is a member and outlives this body. Zoom calls that arrive
    // during the teardown return at once instead of reaching the container.
    m_destroying = true;
    delete m_userLabel;
    delete m_roleLabel;
    delete m_eventTypesMenu;
    // Emptied before the menus are deleted, so GetContextMenu gives null from here on and not a
    // dangling pointer.
    m_contextMenus.clear();
    for (QMenu* menu : {apparatContextMenu, containerContextMenu, sceneContextMenu, itemTreeContextMenu,
                        linkContextMenu, knobContextMenu})
        delete menu;
}

void CMainWindow::ConnectActions()
{
    connect(ExitAction, &QAction::triggered, this, &CMainWindow::slotExit);
    connect(AddApparatureAction, &QAction::triggered, this, &CMainWindow::slotAddItem);
    connect(EditApparatureAction, &QAction::triggered, this, &CMainWindow::slotEditItem);
    connect(RemoveApparatureAction, &QAction::triggered, this, &CMainWindow::slotRemoveItem);
    connect(AddKnobAction, &QAction::triggered, this, &CMainWindow::slotAddKnobAction);
    connect(RemoveKnobAction, &QAction::triggered, this, &CMainWindow::slotRemoveKnobAction);
    connect(RemoveLinkSegmentAction, &QAction::triggered, this, &CMainWindow::slotRemoveLinkSegmentAction);
    connect(CollapseAllApparaturesAction, &QAction::triggered, this, &CMainWindow::slotCollapseAllItems);
    connect(ExpandAllApparaturesAction, &QAction::triggered, this, &CMainWindow::slotExpandAllItems);
    connect(LinkModeAction, &QAction::toggled, this, &CMainWindow::OnChangeLinkMode);
    connect(TestAction, &QAction::triggered, this, &CMainWindow::OnTest);
    connect(ZoomInAction, &QAction::triggered, this, &CMainWindow::slotZoomIn);
    connect(ZoomOutAction, &QAction::triggered, this, &CMainWindow::slotZoomOut);
    connect(ZoomNormalAction, &QAction::triggered, this, &CMainWindow::slotZoomNormal);
    // Connected before m_kernel.Init, so that a MIB load during start-up also reaches
    // OnMIBFilesReload. GetSMIData must therefore give its object from the kernel's construction
    // on.
    connect(m_kernel.GetSMIData(), &ISMIData::AfterDataChanged, this, &CMainWindow::OnMIBFilesReload);
    connect(LoginAction, &QAction::triggered, this, &CMainWindow::OnLogin);
    connect(EditEventAction, &QAction::triggered, this, &CMainWindow::OnEditEventType_Context);
    connect(AboutAction, &QAction::triggered, this, &CMainWindow::slotAbout);
    connect(HelpAction, &QAction::triggered, this, &CMainWindow::slotHelp);
    connect(EditSettingsAction, &QAction::triggered, this, &CMainWindow::OnEditSettings);
    connect(EditMIBPathsAction, &QAction::triggered, this, &CMainWindow::OnEditMIBPaths);
    connect(PrintAction, &QAction::triggered, this, &CMainWindow::OnPrint);
    connect(SelectLanguageAction, &QAction::triggered, this, &CMainWindow::OnSelectLanguage);
    connect(EditSNMPSettingsAction, &QAction::triggered, this, &CMainWindow::OnEditSNMPSettings);
    connect(SNMPcHubnamesAction, &QAction::triggered, this, &CMainWindow::OnEditSNMPcHubnames);
    connect(ManageAccountsAction, &QAction::triggered, this, &CMainWindow::OnManageAccounts);
    connect(ChangePasswordAction, &QAction::triggered, this, &CMainWindow::OnChangePassword);
    connect(RegisterAction, &QAction::triggered, this, &CMainWindow::OnRegister);
    connect(NetConfigurationExportAction, &QAction::triggered, this, &CMainWindow::slotExportConfiguration);
    connect(EditEventPropertiesAction, &QAction::triggered, this, &CMainWindow::OnEditEventPriorityProperties);
    connect(EditMailingParamsAction, &QAction::triggered, this, &CMainWindow::OnEditMailingParams);
    connect(SyslogSettingsAction, &QAction::triggered, this, &CMainWindow::OnSyslogSettings);
}

void CMainWindow::CreateContextMenus()
{
    // Builds one menu from a list of actions, in which a null entry stands for a separator. The
    // name serves both as the object name and as the key for GetContextMenu, so the two must stay
    // equal. The actions are shared: disabling one for a role disables it in each menu that shows
    // it.
    const auto make = [this](const QString& name, const QList<QAction*>& entries) {
        auto* menu = new QMenu(this);
        menu->setObjectName(name);
        for (QAction* entry : entries) {
            if (entry)
                menu->addAction(entry);
            else
                menu->addSeparator();
        }
        m_contextMenus.insert(name, menu);
        return menu;
    };
    apparatContextMenu = make(QStringLiteral("apparatContextMenu"), {EditApparatureAction, RemoveApparatureAction});
    containerContextMenu = make(QStringLiteral("containerContextMenu"), {EditApparatureAction, RemoveApparatureAction});
    sceneContextMenu = make(QStringLiteral("sceneContextMenu"), {AddApparatureAction});
    itemTreeContextMenu = make(QStringLiteral("itemTreeContextMenu"),
                               {AddApparatureAction, ExpandAllApparaturesAction, CollapseAllApparaturesAction});
    linkContextMenu = make(QStringLiteral("linkContextMenu"), {EditApparatureAction, AddKnobAction, nullptr,
                                                               RemoveLinkSegmentAction, RemoveApparatureAction});
    knobContextMenu = make(QStringLiteral("knobContextMenu"),
                           {EditApparatureAction, RemoveKnobAction, nullptr, RemoveApparatureAction});
    m_eventTypesMenu = new QMenu(this);
    m_eventTypesMenu->addAction(EditEventAction);
}

// The list is the single place where the current scale is chosen: the zoom actions move its index,
// and its signal applies the scale. Entries must stay in ascending order, since slotZoomIn and
// slotZoomOut step to the neighbouring entry.
void CMainWindow::CreateZoomCombo()
{
    m_zoomCombo = new QComboBox;
    m_zoomCombo->setStatusTip(tr("Выбор масштаба схемы"));
    const QList<QPair<QString, double>> entries{{tr("12.5%"), 0.125}, {tr("25%"), 0.25}, {tr("50%"), 0.5},
                                                {tr("75%"), 0.75},    {tr("100%"), 1.0}, {tr("125%"), 1.25},
                                                {tr("150%"), 1.5},    {tr("200%"), 2.0}, {tr("400%"), 4.0}};
    // Filled before the signal is connected; otherwise the first entry, 12.5%, would be applied as
    // soon as it was added.
    for (const auto& [text, scale] : entries)
        m_zoomCombo->addItem(text, scale);
    // Qt 6 has no text form of currentIndexChanged; the scale comes from the entry's data.
    connect(m_zoomCombo, &QComboBox::currentIndexChanged, this,
            [this] { sceneScaleChanged(m_zoomCombo->currentText()); });
    viewToolbar->addWidget(m_zoomCombo);
    // Moves from entry 0 to 100%, entry 4, which fires the signal and so gives the container its
    // first scale.
    slotZoomNormal();
}

void CMainWindow::SetupNavigation()
{
    m_navigation.SetupActions(&m_kernel, m_kernel.GetMapItems());
    QAction* forward = m_navigation.GetForwardAction();
    QAction* back = m_navigation.GetBackAction();
    // Each insert goes before the named action, which leaves the order back, forward, separator,
    // zoom in.
    viewToolbar->insertAction(ZoomInAction, forward);
    viewToolbar->insertAction(forward, back);
    viewToolbar->insertSeparator(ZoomInAction);
}

// Enables the actions the current role may use. The comparisons are by threshold, so role numbers
// must grow with the rights: a senior operator passes the operator's test too. Module actions
// decide for themselves through IsEnabledForRole. It has to run again whenever the role may have
// changed.
void CMainWindow::UpdateActionsForRole()
{
    const int role = m_kernel.GetUserRole();
    for (CBaseAction* action : std::as_const(m_moduleActions))
        action->setEnabled(action->IsEnabledForRole(role));

    for (QAction* action : {ChangePasswordAction, EditApparatureAction, EditEventAction})
        action->setEnabled(role >= UserRoleOperator);

    // Link mode is switched off before its action can be disabled, or a user with fewer rights
    // would be left in a mode they could not leave. If it was on, the toggled signal runs
    // OnChangeLinkMode(false).
    LinkModeAction->setChecked(false);
    for (QAction* action : {AddApparatureAction, RemoveApparatureAction, LinkModeAction, NetConfigurationExportAction,
                            PrintAction, AddKnobAction, RemoveKnobAction, RemoveLinkSegmentAction})
        action->setEnabled(role >= UserRoleSeniorOperator);

    for (QAction* action :
         {EditSettingsAction, EditMIBPathsAction, SelectLanguageAction, EditSNMPSettingsAction, EditMailingParamsAction,
          EditEventPropertiesAction, SyslogSettingsAction, SNMPcHubnamesAction, ManageAccountsAction})
        action->setEnabled(role >= UserRoleAdministrator);

    const bool root = role >= UserRoleRoot;
    // The test action is added or removed only when its presence does not match the role, so
    // repeated logins leave the toolbar unchanged.
    const bool onToolbar = commonToolbar->actions().contains(TestAction);
    if (root && !onToolbar)
        commonToolbar->addAction(TestAction);
    else if (!root && onToolbar)
        commonToolbar->removeAction(TestAction);
    commonToolbar->setVisible(root);
    commonToolbar->setEnabled(root);
}

void CMainWindow::UpdateStatusLabels()
{
    CAuthorise* accounts = m_kernel.GetAuthorise();
    // Without an accounts object both texts are empty and the labels show only their two spaces.
    const QString name = accounts ? accounts->GetUserName() : QString();
    const QString role = accounts ? accounts->GetUserRoleName() : QString();
    m_userLabel->setText(QLatin1Char(' ') + name + QLatin1Char(' '));
    m_roleLabel->setText(QLatin1Char(' ') + role + QLatin1Char(' '));
}

// Prefers the program folder and falls back to the user's configuration folder when that one
// cannot be written. Saving and restoring both ask here, so they agree as long as the folder's
// write access stays the same; if it changes, the earlier layout is not found and the default one
// appears.
QString CMainWindow::ToolbarStateFilePath()
{
    const QString programFolder = ProgramFolder::Path();
    if (QFileInfo(programFolder).isWritable())
        return QDir(programFolder).filePath(QLatin1String(ToolbarStateFileName));
    const QString config = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    return QDir(config).filePath(QLatin1String(ToolbarStateFileName));
}

void CMainWindow::RestoreToolbarState()
{
    QFile file(ToolbarStateFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return;
    QDataStream stream(&file);
    QByteArray state;
    stream >> state;
    // A truncated or unreadable file leaves the default layout in place.
    if (stream.status() != QDataStream::Ok)
        return;
    restoreState(state, ToolbarStateVersion);
}

void CMainWindow::SaveToolbarState()
{
    const QString path = ToolbarStateFilePath();
    // The user's configuration folder may not exist yet on a first run.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The data goes to a temporary file that replaces the old one only on commit. Leaving without
    // a commit keeps the previous layout.
    QSaveFile file(path);
    // Unbuffered: a write cut short by a full disk must fail here, not be committed.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return;
    QDataStream stream(&file);
    stream << saveState(ToolbarStateVersion);
    if (stream.status() == QDataStream::Ok)
        file.commit();
}

IKernel* CMainWindow::GetKernel()
{
    return &m_kernel;
}

CItemsTreeView* CMainWindow::GetTreeView()
{
    return apparatureTreeView;
}

QGraphicsView* CMainWindow::GetGraphicsView()
{
    return graphicsView;
}

// Returns null for an unknown name, and the window keeps ownership of the menu.
QMenu* CMainWindow::GetContextMenu(const QString& objectName)
{
    return m_contextMenus.value(objectName);
}

void CMainWindow::PushHistory(quint64 uid)
{
    m_navigation.Push(uid);
}

void CMainWindow::PurgeHistory()
{
    m_navigation.Purge();
}

void CMainWindow::ClearHistory()
{
    m_navigation.Clear();
}

// Shows the given scale in the list. A listed scale such as 0.5 selects entry 2; one that is not
// listed, such as 0.6, falls back to 100%. The container is told through the signal only if the
// entry really changes.
void CMainWindow::SelectZoomEntry(double scale)
{
    if (!m_zoomCombo || m_destroying)
        return;
    const int index = m_zoomCombo->findData(scale);
    if (index < 0)
        slotZoomNormal();
    else
        m_zoomCombo->setCurrentIndex(index);
}

bool CMainWindow::ExecItemDialog(CItem* item)
{
    CItemDialog dialog(this, item, m_kernel.GetItemStore(), &m_kernel);
    return dialog.exec() == QDialog::Accepted;
}

bool CMainWindow::ExecLinkDialog(ILink* link)
{
    // The cast is unchecked: each ILink that arrives here must be a CLink.
    CLinkDialog dialog(this, static_cast<CLink*>(link), &m_kernel);
    return dialog.exec() == QDialog::Accepted;
}

// May be null, for example when start-up failed, so callers test the result.
IItemsContainer* CMainWindow::Items()
{
    return m_kernel.GetItemsContainer();
}

void CMainWindow::OnUpdateActionUserProperties()
{
    RunModuleActionHook(this, m_moduleActions);
}

void CMainWindow::OnMIBFilesReload()
{
    oidsTreeView->header()->hide();
    // The view is detached first, so that it does not hold the old model while the kernel replaces
    // it.
    oidsTreeView->setModel(nullptr);
    MibTrapCollector collector(&m_kernel);
    // The collector is handed to the tree's construction and read afterwards by RebuildEventTypes;
    // the two calls cannot be swapped. Event types are rebuilt even when there is no tree model.
    m_kernel.CreateOidTreeModel(&collector);
    if (COidTreeModel* model = m_kernel.GetOidTreeModel()) {
        oidsTreeView->setModel(model);
        oidsTreeView->expandToDepth(1);
    }
    m_kernel.RebuildEventTypes(collector.GetTypesByGroup());
}

void CMainWindow::slotAddItem()
{
    if (IItemsContainer* items = Items())
        items->AddItemInteractive();
}

void CMainWindow::slotEditItem()
{
    IItemsContainer* items = Items();
    if (!items)
        return;
    QList<quint64> uids;
    items->GetSelectedUIDs(&uids);
    QList<ILink*> links;
    items->GetSelectedLinks(&links);
    // Exactly one object can be edited. One item together with one link makes 2, and nothing
    // opens.
    if (uids.size() + links.size() != 1)
        return;
    if (uids.size() == 1)
        items->EditItem(items->GetItemByUID(uids.first()));
    else
        items->EditLink(links.first());
}

// Deletes the selected links and items after a confirmation whose default answer is No. The item
// identifiers are noted first because the selection is then cleared and rebuilt for one item at a
// time.
void CMainWindow::slotRemoveItem()
{
    IItemsContainer* items = Items();
    if (!items)
        return;
    // Placeholders of other maps' items are never deleted through the map they stand on.
    if (QGraphicsScene* scene = GetGraphicsView()->scene())
        CVirtualObject::DeselectAll(scene->selectedItems());
    // Tested after the placeholders are deselected, so a selection made of nothing else ends here
    // without a question.
    if (!items->HasSelection())
        return;
    if (QMessageBox::question(this, tr("Удаление"), tr("Подтверждаете удаление?"), QMessageBox::Yes | QMessageBox::No,
                              QMessageBox::No)
        != QMessageBox::Yes)
        return;
    QList<quint64> uids;
    items->GetSelectedUIDs(&uids);
    items->DeleteSelectedLinks();
    items->ClearSceneSelection();
    for (quint64 uid : std::as_const(uids)) {
        // Deleting one item may take others with it, such as the contents of a container. If both
        // were selected, the second is already gone and is skipped.
        if (!items->GetItemByUID(uid))
            continue;
        items->SelectByUID(uid);
        items->DeleteSelected();
    }
}

void CMainWindow::slotCollapseAllItems()
{
    apparatureTreeView->collapseAll();
}

void CMainWindow::slotExpandAllItems()
{
    apparatureTreeView->expandAll();
}

void CMainWindow::slotExit()
{
    // The map's graphics items stay with their owners, which release them with the
    // items container; the window closes through closeEvent.
    close();
}

// The common gate of the knob and segment actions. It gives null without a container, below the
// senior operator's role, or when the number of selected links is not exactly one.
ILink* CMainWindow::SingleSelectedLinkToEdit()
{
    IItemsContainer* items = Items();
    if (!items || m_kernel.GetUserRole() < UserRoleSeniorOperator)
        return nullptr;
    QList<ILink*> links;
    items->GetSelectedLinks(&links);
    return links.size() == 1 ? links.first() : nullptr;
}

void CMainWindow::slotAddKnobAction()
{
    if (ILink* link = SingleSelectedLinkToEdit())
        link->AddKnob();
}

void CMainWindow::slotRemoveKnobAction()
{
    if (ILink* link = SingleSelectedLinkToEdit())
        link->RemoveKnob();
}

void CMainWindow::slotRemoveLinkSegmentAction()
{
    if (ILink* link = SingleSelectedLinkToEdit()) {
        // RemoveSegment returns false when it did not remove a segment, and the whole link is
        // deleted instead. The selection holds just this link, and Items() is not null, since
        // SingleSelectedLinkToEdit has tested both.
        if (!link->RemoveSegment())
            Items()->DeleteSelectedLinks();
    }
}

void CMainWindow::slotZoomIn()
{
    // Stops at the last entry: with nine entries, index 8 stays where it is.
    if (m_zoomCombo && m_zoomCombo->currentIndex() < m_zoomCombo->count() - 1)
        m_zoomCombo->setCurrentIndex(m_zoomCombo->currentIndex() + 1);
}

void CMainWindow::slotZoomOut()
{
    if (m_zoomCombo && m_zoomCombo->currentIndex() > 0)
        m_zoomCombo->setCurrentIndex(m_zoomCombo->currentIndex() - 1);
}

void CMainWindow::slotZoomNormal()
{
    if (!m_zoomCombo)
        return;
    const int index = m_zoomCombo->findData(1.0);
    if (index >= 0)
        m_zoomCombo->setCurrentIndex(index);
}

// The text is ignored and the scale is taken from the current entry's data, so translating the
// entries does not affect it.
void CMainWindow::sceneScaleChanged(const QString&)
{
    IItemsContainer* items = Items();
    if (!m_zoomCombo || m_destroying || !items)
        return;
    double scale = m_zoomCombo->currentData().toDouble();
    items->SetZoom(&scale);
}

void CMainWindow::OnChangeLinkMode(bool on)
{
    IItemsContainer* items = Items();
    if (!items)
        return;
    // Both selections are dropped before the mode changes, so nothing picked in one mode is
    // carried into the other. Mode 0 draws links and 1 is the ordinary mode.
    if (QItemSelectionModel* selection = apparatureTreeView->selectionModel())
        selection->clearSelection();
    items->ClearSceneSelection();
    items->SetSceneMode(on ? 0 : 1);
}

void CMainWindow::OnTest()
{
    m_kernel.RaiseEvent(QStringLiteral("zelvaneQuaxelEventInformation"), {tr("Тестовое событие")}, 0, QHostAddress(),
                        false);
}

void CMainWindow::OnLogin()
{
    CAuthorise* accounts = m_kernel.GetAuthorise();
    // A refused or cancelled login changes nothing: the rights and labels of the present user
    // remain.
    if (!accounts || !accounts->Login())
        return;
    UpdateActionsForRole();
    UpdateStatusLabels();
    m_kernel.GetConfigActions()->OnLogin();
}

void CMainWindow::OnEditEventType(const QModelIndex& index)
{
    // Rows without edit data have no properties to show. Activating a row and the context action
    // both pass through this test.
    if (!index.data(Qt::EditRole).isValid())
        return;
    CEventTypePropertiesDlg dialog(index, &m_kernel, this);
    dialog.exec();
}

void CMainWindow::OnEventTypesContextMenu(const QPoint& pos)
{
    const QModelIndex index = eventsTreeView->indexAt(pos);
    if (!index.isValid() || !index.data(Qt::EditRole).isValid())
        return;
    // The position is relative to the viewport, as indexAt expects, so it is the viewport that
    // converts it. The menu's action then works on the tree's current row.
    m_eventTypesMenu->exec(eventsTreeView->viewport()->mapToGlobal(pos));
}

void CMainWindow::OnEditEventType_Context()
{
    const QModelIndex index = eventsTreeView->currentIndex();
    if (index.isValid())
        OnEditEventType(index);
}

// Closing is not refused: the event is accepted whatever the shutdown does. The selection is
// cleared first, while the kernel's items still exist.
void CMainWindow::closeEvent(QCloseEvent* event)
{
    if (IItemsContainer* items = Items())
        items->ClearSceneSelection();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_kernel.Shutdown();
    SaveToolbarState();
    event->accept();
}

void CMainWindow::slotAbout()
{
    AboutDialog dialog(this);
    dialog.exec();
}

void CMainWindow::slotHelp()
{
    const QString manual = ProgramFolder::FilePath(QStringLiteral("Docs/ZelvaneQuaxel_manual.html"));
    // openUrl returns false when the system could not hand the file over; only then is the box
    // shown.
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(manual)))
        return;
    // No program is registered to open web pages: the operator opens the file by hand.
    QMessageBox box(QMessageBox::Information, tr("Справка"), QString(), QMessageBox::Ok, this);
    box.setTextFormat(Qt::PlainText);
    box.setText(tr("Не удается открыть справку: в системе не задана программа для просмотра веб-страниц.\n\n"
                   "Справка находится в файле:\n%1\n\nОткройте его в любом браузере.")
                    .arg(QDir::toNativeSeparators(manual)));
    // Lets the operator copy the path out of the box.
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    box.exec();
}

void CMainWindow::OnEditSettings()
{
    m_kernel.GetSettings()->EditSettings();
}

void CMainWindow::OnEditMIBPaths()
{
    m_kernel.GetSMIData()->EditMibPaths();
}

void CMainWindow::OnPrint()
{
    CPrinting printing(&m_kernel);
    printing.PrintCommand();
}

void CMainWindow::OnSelectLanguage()
{
    // The choice applies from the next start, so no text in this window is translated again here.
    CLanguages::SelectLanguage(this);
}

void CMainWindow::OnEditSNMPSettings()
{
    CSNMPSettingsDlg dialog(&m_kernel, this);
    dialog.exec();
}

void CMainWindow::OnEditSNMPcHubnames()
{
    CSNMPcHubnamesDlg dialog(&m_kernel, this);
    dialog.exec();
}

void CMainWindow::OnManageAccounts()
{
    if (CAuthorise* accounts = m_kernel.GetAuthorise())
        accounts->ManageAccounts(this);
    // The accounts may have been edited, including the one in use, so rights and labels are read
    // again whatever the outcome.
    UpdateActionsForRole();
    UpdateStatusLabels();
}

void CMainWindow::OnChangePassword()
{
    if (CAuthorise* accounts = m_kernel.GetAuthorise())
        accounts->EditOwnAccount();
}

// The first run opens the form before the window is shown, so it stands on its own.
void CMainWindow::OnRegister()
{
    RegisterDlg dialog;
    dialog.exec();
}

void CMainWindow::slotExportConfiguration()
{
    if (IItemsContainer* items = Items())
        CNetworkTextExport(items).Run(this);
}

void CMainWindow::OnEditEventPriorityProperties()
{
    CEventPriorityPropertiesDlg dialog(&m_kernel, this);
    dialog.exec();
}

void CMainWindow::OnEditMailingParams()
{
    CMailingParamsGroupsDlg dialog(&m_kernel, this);
    dialog.exec();
}

void CMainWindow::OnSyslogSettings()
{
    CSyslogSettingsDlg dialog(m_kernel.GetSettingsStore(), this);
    dialog.exec();
}
