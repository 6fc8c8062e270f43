/*
 * Offers the settings dialog as an action that works on the command lines shared with the two
 * client actions, so accepted changes reach them without further notice.
 */
#include "CAction_EditSettings.h"

#include "ClientCommandLines.h"
#include "UserRole.h"

CAction_EditSettings::CAction_EditSettings(IKernel* kernel, ClientCommandLines* lines)
    : CBaseAction(kernel)
    , m_kernel(kernel)
    , m_lines(lines)
{
    setObjectName(QStringLiteral("Action_EditSettings"));
    setText(tr("Внешние приложения..."));
    setToolTip(tr("Настройка внешних приложений..."));
    setStatusTip(tr("Настройка внешних приложений..."));
    connect(this, SIGNAL(triggered()), this, SLOT(OnExecute()));
}

void CAction_EditSettings::OnContextChanged() {}

bool CAction_EditSettings::IsEnabledForRole(int userRole)
{
    // The limit is higher than for the client actions, which operators may already use.
    return userRole >= UserRoleAdministrator;
}

void CAction_EditSettings::OnExecute()
{
    SetContextChangedState();
    m_lines->EditSettings(m_kernel);
}
