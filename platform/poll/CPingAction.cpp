/*
 * Gives the action its name and texts and runs OnExecute when triggered; the check itself is
 * started by CPollModule, which connects to the same signal.
 */
#include "CPingAction.h"

CPingAction::CPingAction(IKernel* kernel)
    : CBaseAction(kernel)
{
    setObjectName(QStringLiteral("Action_PingSelectedApparat"));
    setText(tr("Проверить связь с устройством"));
    setStatusTip(tr("Проверить, отвечает ли выбранное устройство на опрос"));
    connect(this, &QAction::triggered, this, &CPingAction::OnExecute);
}

bool CPingAction::IsEnabledForRole(int)
{
    return true;
}

void CPingAction::OnExecute()
{
    SetContextChangedState();
}
