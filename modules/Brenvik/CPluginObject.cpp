/*
 * Creates the module's window up front and offers an action that shows it for the selected device.
 * GetActions connects that action to OnSNMPcPluginExecute, which checks the selection, gives the
 * window its device and shows it only when a definition file is found.
 */
#include "CPluginObject.h"

#include "CBrenvikAction.h"
#include "IItemsContainer.h"
#include "IKernel.h"
#include "SNMPcWindow.h"

#include <new>

CPluginObject::CPluginObject(IKernel* kernel)
    : m_kernel(kernel)
    , m_window(new SNMPcWindow(kernel, kernel->GetMainWindow()))
{
}

CPluginObject::~CPluginObject()
{
    delete m_window;
}

void CPluginObject::Shutdown() {}

void CPluginObject::GetActions(QList<ActionDesc>* actions)
{
    auto* action = new (std::nothrow) CBrenvikAction(m_kernel);
    if (!action)
        return;
    connect(action, SIGNAL(triggered()), this, SLOT(OnSNMPcPluginExecute()));
    actions->append(
        {action,
         {QStringLiteral("apparatMenu"), QStringLiteral("apparatContextMenu"), QStringLiteral("apparatToolbar")},
         99});
}

void CPluginObject::CreatePages(UiParams*) {}

void CPluginObject::OnSNMPcPluginExecute()
{
    // A search in progress waits in an event loop; a second one would reset it under it.
    if (m_window->IsSearching())
        return;
    IItemsContainer* items = m_kernel->GetItemsContainer();
    if (!items)
        return;
    QList<quint64> selected;
    items->GetSelectedUIDs(&selected);
    // An empty or multiple selection, or an item without an address, leaves the window as it is.
    if (selected.size() != 1 || !items->HasAddressByUID(selected.first()))
        return;
    m_window->SetDevice(selected.first());
    if (!m_window->FindDefinitionFile())
        return;
    m_window->show();
    // Brings back a minimized window, which show alone would leave minimized.
    m_window->showNormal();
    m_window->raise();
    m_window->activateWindow();
}
