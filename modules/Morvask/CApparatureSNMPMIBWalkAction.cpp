/*
 * Sets up the action for a full read in the same way as a plain menu action: icon, texts, and a
 * trigger that ends in SetContextChangedState.
 */
#include "CApparatureSNMPMIBWalkAction.h"

#include "IKernel.h"

#include <QIcon>
#include <QPixmap>

CApparatureSNMPMIBWalkAction::CApparatureSNMPMIBWalkAction(IKernel* kernel)
    : CBaseAction(kernel)
{
    setObjectName(QStringLiteral("ApparatureSNMPMIBWalkAction"));
    setIcon(QIcon(*kernel->GetPixmap(QStringLiteral("ApparatureSNMPAction.MIBWalk"))));
    setText(tr("Прочитать все SNMP-переменные..."));
    setToolTip(tr("Прочитать все SNMP-переменные устройства"));
    setStatusTip(tr("Прочитать все SNMP-переменные устройства"));
    connect(this, &QAction::triggered, this, &CApparatureSNMPMIBWalkAction::OnExecute);
}

bool CApparatureSNMPMIBWalkAction::IsEnabledForRole(int userRole)
{
    // Roles are compared as ordered numbers, so 2 and anything higher pass.
    return userRole >= 2;
}

void CApparatureSNMPMIBWalkAction::OnExecute()
{
    SetContextChangedState();
}
