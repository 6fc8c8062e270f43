#include "CApparatureSNMPOidAction.h"

CApparatureSNMPOidAction::CApparatureSNMPOidAction(IKernel* kernel)
    : CBaseAction(kernel)
{
    setObjectName(QStringLiteral("ApparatureSNMPOidAction"));
    connect(this, SIGNAL(triggered()), this, SLOT(OnExecute()));
}

bool CApparatureSNMPOidAction::IsEnabledForRole(int userRole)
{
    return userRole >= 2;
}

void CApparatureSNMPOidAction::OnExecute()
{
    SetContextChangedState();
}
