#pragma once

#include "IItemsContainerHost.h"

#include <QWidget>

// The main window as the item and link dialogs see it: a widget that hands
// out the kernel. Nothing else of the host is used by them.
class DialogHostWindow : public QWidget, public IItemsContainerHost
{
public:
    explicit DialogHostWindow(IKernel* kernel)
        : m_kernel(kernel)
    {
    }

    IKernel* GetKernel() override { return m_kernel; }
    CItemsTreeView* GetTreeView() override { return nullptr; }
    QGraphicsView* GetGraphicsView() override { return nullptr; }
    QMenu* GetContextMenu(const QString&) override { return nullptr; }
    void PushHistory(quint64) override {}
    void PurgeHistory() override {}
    void ClearHistory() override {}
    void SelectZoomEntry(double) override {}
    bool ExecItemDialog(CItem*) override { return false; }
    bool ExecLinkDialog(ILink*) override { return false; }

private:
    IKernel* m_kernel;
};
