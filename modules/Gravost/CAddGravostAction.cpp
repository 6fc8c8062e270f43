/*
 * Sets up the action's icon, texts and role limit. Its own slot only calls SetContextChangedState;
 * the dialog is opened by the module object, which connects to triggered() as well.
 */
#include "CAddGravostAction.h"

#include "IKernel.h"

#include <QIcon>
#include <QPixmap>

CAddGravostAction::CAddGravostAction(IKernel* kernel)
    : CBaseAction(kernel)
{
    setObjectName(QStringLiteral("AddGravostAction"));
    setIcon(QIcon(*kernel->GetPixmap(QStringLiteral("AddGravostAction"))));
    setText(tr("Добавить устройство Zelvane..."));
    setToolTip(tr("Добавить устройство производства Zelvane"));
    setStatusTip(tr("Добавить устройство производства Zelvane"));
    connect(this, SIGNAL(triggered()), this, SLOT(OnExecute()));
}

bool CAddGravostAction::IsEnabledForRole(int userRole)
{
    // Roles compare as ordered numbers: 2 is refused, 3 and above pass.
    return userRole >= 3;
}

void CAddGravostAction::OnExecute()
{
    SetContextChangedState();
}
