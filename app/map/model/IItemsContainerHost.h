#pragma once

#include <QString>
#include <QtGlobal>

class CItem;
class CItemsTreeView;
class IKernel;
class ILink;
class QGraphicsView;
class QMenu;

// What the items container needs of the main window: its tree and map views,
// its context menus, the navigation history, the zoom entry and the item and
// link dialogs.
class IItemsContainerHost
{
public:
    virtual ~IItemsContainerHost() = default;

    virtual IKernel* GetKernel() = 0;
    // apparatureTreeView.
    virtual CItemsTreeView* GetTreeView() = 0;
    // graphicsView.
    virtual QGraphicsView* GetGraphicsView() = 0;
    // A context menu by object name ("apparatContextMenu", "containerContextMenu",
    // "sceneContextMenu", "itemTreeContextMenu", "linkContextMenu",
    // "knobContextMenu"); null when there is none.
    virtual QMenu* GetContextMenu(const QString& objectName) = 0;
    virtual void PushHistory(quint64 uid) = 0;
    // Drops history entries whose UID names no item any more.
    virtual void PurgeHistory() = 0;
    // Forgets the whole history: the map starts again at the root.
    virtual void ClearHistory() = 0;
    // Selects the zoom entry of scale; the choice comes back as SetZoom.
    virtual void SelectZoomEntry(double scale) = 0;
    // Runs the item dialog modally on item; true when accepted.
    virtual bool ExecItemDialog(CItem* item) = 0;
    // Runs the link dialog modally on link; true when accepted.
    virtual bool ExecLinkDialog(ILink* link) = 0;
};
