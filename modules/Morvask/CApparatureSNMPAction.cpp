/*
 * Sets up the action's icon and texts and routes its trigger to OnExecute, which only calls
 * SetContextChangedState.
 */
#include "CApparatureSNMPAction.h"

#include "IKernel.h"

#include <QIcon>
#include <QPixmap>

CApparatureSNMPAction::CApparatureSNMPAction(IKernel* kernel)
    : CBaseAction(kernel)
{
    setObjectName(QStringLiteral("ApparatureSNMPAction"));
    // The pixmap is dereferenced at once, so the kernel must have one under this name.
    setIcon(QIcon(*kernel->GetPixmap(QStringLiteral("ApparatureSNMPAction"))));
    setText(tr("Прочитать SNMP-переменные..."));
    setToolTip(tr("Прочитать SNMP-переменные устройства"));
    setStatusTip(tr("Прочитать SNMP-переменные устройства"));
    connect(this, &QAction::triggered, this, &CApparatureSNMPAction::OnExecute);
}

bool CApparatureSNMPAction::IsEnabledForRole(int userRole)
{
    return userRole >= 2;
}

void CApparatureSNMPAction::OnExecute()
{
    SetContextChangedState();
}
