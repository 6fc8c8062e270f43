/*
 * Opens the update dialog modally and passes it the module's place for the stopped script, which
 * therefore can outlive the dialog; the module in turn has to outlive this action.
 */
#include "CAction_DownloadUpdates.h"

#include "CUpdateDlg.h"
#include "IKernel.h"

CAction_DownloadUpdates::CAction_DownloadUpdates(IKernel* kernel, const QByteArray& publicKey,
                                                 std::unique_ptr<SuspendedProcess>* script)
    : CBaseAction(kernel)
    , m_kernel(kernel)
    , m_publicKey(publicKey)
    , m_script(script)
{
    setObjectName(QStringLiteral("Action_DownloadUpdates"));
    setText(tr("Обновление..."));
    setToolTip(tr("Обновление..."));
    setStatusTip(tr("Обновление..."));
    connect(this, &QAction::triggered, this, &CAction_DownloadUpdates::OnExecute);
}

bool CAction_DownloadUpdates::IsEnabledForRole(int userRole)
{
    // Role 4 is the lowest that may update; role 3 is refused.
    return userRole > 3;
}

void CAction_DownloadUpdates::OnContextChanged() {}

void CAction_DownloadUpdates::OnExecute()
{
    SetContextChangedState();
    CUpdateDlg dialog(m_publicKey, m_script, m_kernel->GetMainWindow());
    dialog.exec();
}
