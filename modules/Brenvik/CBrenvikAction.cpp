/*
 * Sets up the action's icon and texts and connects its trigger to its own slot; opening the window
 * is left to CPluginObject, which connects to the same signal.
 */
#include "CBrenvikAction.h"

#include "IKernel.h"
#include "UserRole.h"

#include <QIcon>
#include <QPixmap>

CBrenvikAction::CBrenvikAction(IKernel* kernel)
    : CBaseAction(kernel)
{
    setObjectName(QStringLiteral("BrenvikAction"));
    setIcon(QIcon(*kernel->GetPixmap(QStringLiteral("BrenvikAction"))));
    setText(tr("Запустить модуль расширения SNMPс..."));
    setToolTip(tr("Запустить модуль расширения SNMPс, соответствующий устройству"));
    setStatusTip(tr("Запустить модуль расширения SNMPс, соответствующий устройству"));
    connect(this, SIGNAL(triggered()), this, SLOT(OnExecute()));
}

bool CBrenvikAction::IsEnabledForRole(int userRole)
{
    // Relies on the role numbers rising with rank: 2 passes, 1 does not.
    return userRole >= UserRoleOperator;
}

void CBrenvikAction::OnExecute()
{
    SetContextChangedState();
}
