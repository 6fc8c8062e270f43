/*
 * A command whose role check compares numbers, so roles from senior operator upwards pass. Its own
 * slot only marks the context as changed; CConfigModule connects the actual work to the same
 * signal.
 */
#include "CConfigAction.h"

#include "UserRole.h"

#include <QIcon>

CConfigAction::CConfigAction(IKernel* kernel, const QString& objectName, const QString& text, const QString& picture)
    : CBaseAction(kernel)
{
    setObjectName(objectName);
    setText(text);
    setIcon(QIcon(picture));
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
