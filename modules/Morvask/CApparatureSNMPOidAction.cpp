/*
 * Connects the trigger to SetContextChangedState by way of OnExecute; the constructor sets an
 * object name but no icon or text.
 */
#include "CApparatureSNMPOidAction.h"

CApparatureSNMPOidAction::CApparatureSNMPOidAction(IKernel* kernel)
    : CBaseAction(kernel)
{
    setObjectName(QStringLiteral("ApparatureSNMPOidAction"));
    connect(this, &QAction::triggered, this, &CApparatureSNMPOidAction::OnExecute);
}

bool CApparatureSNMPOidAction::IsEnabledForRole(int userRole)
{
    return userRole >= 2;
}

void CApparatureSNMPOidAction::OnExecute()
{
    SetContextChangedState();
}
