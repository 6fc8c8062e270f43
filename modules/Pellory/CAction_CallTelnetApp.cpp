/*
 * Offers the Telnet client as an action. A trigger runs OnExecute, which packs the title, command
 * line, port getter and failure text into a ClientApp; CallClientApp does the selection check, the
 * start and the error boxes.
 */
#include "CAction_CallTelnetApp.h"

#include "CallClientApp.h"
#include "ClientCommandLines.h"
#include "IItemsContainer.h"
#include "IKernel.h"
#include "UserRole.h"

#include <QIcon>
#include <QPixmap>

CAction_CallTelnetApp::CAction_CallTelnetApp(IKernel* kernel, const ClientCommandLines* lines)
    : CBaseAction(kernel)
    , m_kernel(kernel)
    , m_lines(lines)
{
    setObjectName(QStringLiteral("Action_CallTelnetApp"));
    setIcon(QIcon(*kernel->GetPixmap(QStringLiteral("Telnet"))));
    setText(tr("Соединиться по Telnet"));
    setToolTip(tr("Соединиться по Telnet"));
    setStatusTip(tr("Соединиться по Telnet"));
    connect(this, SIGNAL(triggered()), this, SLOT(OnExecute()));
}

void CAction_CallTelnetApp::OnContextChanged() {}

bool CAction_CallTelnetApp::IsEnabledForRole(int userRole)
{
    // A role passes when its number is at least the operator's, so a new role's number decides its
    // access.
    return userRole >= UserRoleOperator;
}

void CAction_CallTelnetApp::OnExecute()
{
    SetContextChangedState();
    // The port getter is passed as a member pointer because the UID is known only after
    // CallClientApp has checked the selection.
    CallClientApp(m_kernel, {tr("Запуск Telnet-клиента"), m_lines->GetTelnetCmdLine(),
                             &IItemsContainer::GetTelnetPortByUID, tr("Не удается запустить Telnet-клиент.")});
}
