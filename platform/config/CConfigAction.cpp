#include "CConfigAction.h"

#include "UserRole.h"

CConfigAction::CConfigAction(IKernel* kernel, const QString& objectName, const QString& text)
    : CBaseAction(kernel)
{
    setObjectName(objectName);
    setText(text);
    setStatusTip(text);
    connect(this, &QAction::triggered, this, &CConfigAction::OnExecute);
}

bool CConfigAction::IsEnabledForRole(int userRole)
{
    return userRole >= UserRoleSeniorOperator;
}

void CConfigAction::OnExecute()
{
    SetContextChangedState();
}
