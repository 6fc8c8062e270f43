/*
 * Offers the SSH client as an action: the constructor sets its name, icon and texts, and a trigger
 * runs OnExecute, which hands the SSH variant of the start to CallClientApp.
 */
#include "CAction_CallSSHApp.h"

#include "CallClientApp.h"
#include "ClientCommandLines.h"
#include "IItemsContainer.h"
#include "IKernel.h"
#include "UserRole.h"

#include <QIcon>
#include <QPixmap>

CAction_CallSSHApp::CAction_CallSSHApp(IKernel* kernel, const ClientCommandLines* lines)
    : CBaseAction(kernel)
    , m_kernel(kernel)
    , m_lines(lines)
{
    setObjectName(QStringLiteral("Action_CallSSHApp"));
    setIcon(QIcon(*kernel->GetPixmap(QStringLiteral("SSH"))));
    setText(tr("Соединиться по SSH"));
    setToolTip(tr("Соединиться по SSH"));
    setStatusTip(tr("Соединиться по SSH"));
    connect(this, SIGNAL(triggered()), this, SLOT(OnExecute()));
}

void CAction_CallSSHApp::OnContextChanged() {}

bool CAction_CallSSHApp::IsEnabledForRole(int userRole)
{
    // Compares by order, so the numeric order of the roles matters here.
    return userRole >= UserRoleOperator;
}

void CAction_CallSSHApp::OnExecute()
{
    SetContextChangedState();
    // The command line is fetched at each trigger, so an edit in the settings dialog applies to
    // the next start.
    CallClientApp(m_kernel, {tr("Запуск SSH-клиента"), m_lines->GetSSHCmdLine(), &IItemsContainer::GetSshPortByUID,
                             tr("Не удается запустить SSH-клиент.")});
}
