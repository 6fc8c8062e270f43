#include "CAction_DownloadUpdates.h"

#include "CUpdateDlg.h"
#include "IKernel.h"

CAction_DownloadUpdates::CAction_DownloadUpdates(IKernel* kernel, const QByteArray& publicKey)
    : CBaseAction(kernel)
    , m_kernel(kernel)
    , m_publicKey(publicKey)
{
    setObjectName(QStringLiteral("Action_DownloadUpdates"));
    setText(tr("Обновление..."));
    setToolTip(tr("Обновление..."));
    setStatusTip(tr("Обновление..."));
    connect(this, SIGNAL(triggered()), this, SLOT(OnExecute()));
}

bool CAction_DownloadUpdates::IsEnabledForRole(int userRole)
{
    return userRole > 3;
}

void CAction_DownloadUpdates::OnContextChanged()
{
}

void CAction_DownloadUpdates::OnExecute()
{
    SetContextChangedState();
    CUpdateDlg dialog(m_publicKey, m_kernel->GetMainWindow());
    dialog.exec();
}
