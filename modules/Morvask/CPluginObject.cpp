/*
 * Offers three actions and opens a new CApparatureDialog for each one triggered, which ShowAndRead
 * then starts. Two of them work on the device selected in the items container; the third takes its
 * device, OIDs and display settings from the kernel's parameters. The handlers differ mainly in
 * the flags they pass to the dialog.
 */
#include "CPluginObject.h"

#include "CApparatureDialog.h"
#include "CApparatureSNMPAction.h"
#include "CApparatureSNMPMIBWalkAction.h"
#include "CApparatureSNMPOidAction.h"
#include "DeviceRef.h"
#include "IItemsContainer.h"
#include "IKernel.h"

#include <new>

namespace {

// Where the read and walk actions appear; the OID action is given no place.
const QStringList DevicePlaces = {QStringLiteral("apparatMenu"), QStringLiteral("apparatContextMenu"),
                                  QStringLiteral("apparatToolbar")};

} // namespace

CPluginObject::CPluginObject(IKernel* kernel)
    : m_kernel(kernel)
{
}

void CPluginObject::Shutdown() {}

void CPluginObject::GetActions(QList<ActionDesc>* actions)
{
    // The nothrow form gives null when memory runs out, so a failed action is left out and the
    // others are still offered.
    if (auto* action = new (std::nothrow) CApparatureSNMPAction(m_kernel)) {
        connect(action, &QAction::triggered, this, &CPluginObject::OnApparatureSNMPExecute);
        actions->append({action, DevicePlaces, 100});
    }
    if (auto* action = new (std::nothrow) CApparatureSNMPMIBWalkAction(m_kernel)) {
        connect(action, &QAction::triggered, this, &CPluginObject::OnApparatureSNMPMIBWalkExecute);
        actions->append({action, DevicePlaces, 101});
    }
    // With no place of its own, this action depends on its parameters being set in the kernel
    // before it is triggered.
    if (auto* action = new (std::nothrow) CApparatureSNMPOidAction(m_kernel)) {
        connect(action, &QAction::triggered, this, &CPluginObject::OnApparatureSNMPOidExecute);
        actions->append({action, QStringList(), 0});
    }
}

void CPluginObject::CreatePages(UiParams*) {}

bool CPluginObject::SelectedDevice(quint64* uid)
{
    IItemsContainer* container = m_kernel->GetItemsContainer();
    if (!container)
        return false;
    QList<quint64> selected;
    container->GetSelectedUIDs(&selected);
    // The count is tested first, so first() is reached only with exactly one entry. On failure
    // *uid is left untouched; both callers start it at 0.
    if (selected.size() != 1 || !container->HasAddressByUID(selected.first()))
        return false;
    *uid = selected.first();
    return true;
}

void CPluginObject::OnApparatureSNMPExecute()
{
    quint64 uid = 0;
    if (!SelectedDevice(&uid))
        return;
    if (auto* dialog = new (std::nothrow) CApparatureDialog(m_kernel, uid, m_kernel->GetMainWindow(), true, false,
                                                            false, true, QStringList(), true, 0))
        dialog->ShowAndRead();
}

void CPluginObject::OnApparatureSNMPMIBWalkExecute()
{
    quint64 uid = 0;
    if (!SelectedDevice(&uid))
        return;
    // Differs from the read dialog only in the sixth argument, true here.
    if (auto* dialog = new (std::nothrow) CApparatureDialog(m_kernel, uid, m_kernel->GetMainWindow(), true, false, true,
                                                            true, QStringList(), true, 0))
        dialog->ShowAndRead();
}

void CPluginObject::OnApparatureSNMPOidExecute()
{
    // Parameters by position: device, OID list, table or list view, refresh seconds. One that
    // cannot be converted becomes 0, false or an empty list.
    const quint64 uid = m_kernel->GetParameter(0).toULongLong();
    const QStringList oids = m_kernel->GetParameter(1).toStringList();
    const bool tableModel = m_kernel->GetParameter(2).toBool();
    const int refreshSeconds = m_kernel->GetParameter(3).toInt();
    // This uid does not come from the selection, so the device's existence is checked here; unlike
    // SelectedDevice, no address is asked for.
    if (!DeviceRef(m_kernel, uid).Exists())
        return;
    if (auto* dialog = new (std::nothrow) CApparatureDialog(m_kernel, uid, m_kernel->GetMainWindow(), false, tableModel,
                                                            false, false, oids, true, refreshSeconds))
        dialog->ShowAndRead();
}
