#pragma once

#include "CKernel.h"
#include "CNavigation.h"
#include "IItemsContainerHost.h"
#include "ui_MainWindow.h"

#include <QList>
#include <QMainWindow>
#include <QMap>

class CBaseAction;
class QComboBox;
class QLabel;
class QMenu;

// The program's one top-level window: the map, the trees and the tab pages, the menus and
// toolbars, and the owner of the kernel, which it builds before its form and destroys
// after its menus.
class CMainWindow : public QMainWindow, public Ui_MainWindow, public IItemsContainerHost
{
    Q_OBJECT

public:
    explicit CMainWindow(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~CMainWindow() override;

    CKernel* GetMainKernel() { return &m_kernel; }
    CNavigation* GetNavigation() { return &m_navigation; }
    QComboBox* GetZoomCombo() { return m_zoomCombo; }
    const QList<CBaseAction*>& GetModuleActions() const { return m_moduleActions; }

    // Enables the actions that the logged-in user's role allows.
    void UpdateActionsForRole();
    void UpdateStatusLabels();
    void RestoreToolbarState();
    void SaveToolbarState();
    // Where the toolbar state is kept: beside the program when that folder is writable,
    // else in the user's configuration folder.
    static QString ToolbarStateFilePath();

    IKernel* GetKernel() override;
    CItemsTreeView* GetTreeView() override;
    QGraphicsView* GetGraphicsView() override;
    QMenu* GetContextMenu(const QString& objectName) override;
    void PushHistory(quint64 uid) override;
    void PurgeHistory() override;
    void ClearHistory() override;
    // Does nothing before the zoom box exists or once the window is being destroyed.
    void SelectZoomEntry(double scale) override;
    bool ExecItemDialog(CItem* item) override;
    bool ExecLinkDialog(ILink* link) override;

public slots:
    void OnUpdateActionUserProperties();
    void OnMIBFilesReload();
    void slotAddItem();
    void slotEditItem();
    void slotRemoveItem();
    void slotCollapseAllItems();
    void slotExpandAllItems();
    void slotExit();
    void slotAddKnobAction();
    void slotRemoveKnobAction();
    void slotRemoveLinkSegmentAction();
    void slotZoomIn();
    void slotZoomOut();
    void slotZoomNormal();
    void sceneScaleChanged(const QString& scale);
    void OnChangeLinkMode(bool on);
    void OnTest();
    void OnLogin();
    void OnEditEventType(const QModelIndex& index);
    void OnEventTypesContextMenu(const QPoint& pos);
    void OnEditEventType_Context();
    void slotAbout();
    void slotHelp();
    void OnEditSettings();
    void OnEditMIBPaths();
    void OnPrint();
    void OnSelectLanguage();
    void OnEditSNMPSettings();
    void OnEditSNMPcHubnames();
    void OnManageAccounts();
    void OnChangePassword();
    void OnRegister();
    void slotExportConfiguration();
    void OnEditEventPriorityProperties();
    void OnEditMailingParams();
    void OnSyslogSettings();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void ConnectActions();
    // Tells the operator what went wrong while the kernel started, in one box; from then on
    // the kernel's services report at once.
    void ShowStartupMessages();
    void CreateContextMenus();
    void CreateZoomCombo();
    void SetupNavigation();
    // The one selected link on the map, for a map edit allowed to the user's role.
    ILink* SingleSelectedLinkToEdit();
    IItemsContainer* Items();

    QMenu* apparatContextMenu = nullptr;
    QMenu* containerContextMenu = nullptr;
    QMenu* sceneContextMenu = nullptr;
    QMenu* itemTreeContextMenu = nullptr;
    QMenu* linkContextMenu = nullptr;
    QMenu* knobContextMenu = nullptr;
    QComboBox* m_zoomCombo = nullptr;
    QList<CBaseAction*> m_moduleActions;
    QLabel* m_userLabel = nullptr;
    QLabel* m_roleLabel = nullptr;
    CNavigation m_navigation;
    CKernel m_kernel;
    QMenu* m_eventTypesMenu = nullptr;
    QMap<QString, QMenu*> m_contextMenus;
    bool m_destroying = false;
};
