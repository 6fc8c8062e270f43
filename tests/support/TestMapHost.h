#pragma once

#include "CItemsContainer.h"
#include "CItemsTreeView.h"
#include "FakeKernel.h"
#include "IItemsContainerHost.h"

#include <QGraphicsView>
#include <QMap>
#include <QMenu>
#include <QWidget>

#include <functional>
#include <memory>

// The main window as the items container sees it: a tree, a map view, the
// context menus (which close themselves as soon as they are shown and are
// recorded), the navigation history and scripted item and link dialogs.
class TestMapHost : public IItemsContainerHost
{
public:
    explicit TestMapHost(FakeKernel* kernel);
    ~TestMapHost() override;

    IKernel* GetKernel() override { return kernel; }
    CItemsTreeView* GetTreeView() override { return tree; }
    QGraphicsView* GetGraphicsView() override { return view; }
    QMenu* GetContextMenu(const QString& objectName) override { return menus.value(objectName); }
    void PushHistory(quint64 uid) override { history.append(uid); }
    void PurgeHistory() override { ++purges; }
    void ClearHistory() override { history.clear(); }
    void SelectZoomEntry(double scale) override { zoomEntries.append(scale); }
    bool ExecItemDialog(CItem* item) override { return itemDialog ? itemDialog(item) : false; }
    bool ExecLinkDialog(ILink* link) override { return linkDialog ? linkDialog(link) : false; }

    FakeKernel* kernel;
    QWidget window;
    CItemsTreeView* tree;
    QGraphicsView* view;
    QMap<QString, QMenu*> menus;
    QStringList shownMenus;
    QList<quint64> history;
    int purges = 0;
    QList<double> zoomEntries;
    std::function<bool(CItem*)> itemDialog;
    std::function<bool(ILink*)> linkDialog;
};

// A kernel, a host and a container wired together as the program does.
struct MapFixture
{
    MapFixture();
    ~MapFixture();
    // A new item under parent with a new UID, placed on the scene.
    CItem* Add(IItem* parent, int type, const QString& name, QPointF position = QPointF());

    FakeKernel kernel;
    TestMapHost host{&kernel};
    std::unique_ptr<CItemsContainer> container;
};
