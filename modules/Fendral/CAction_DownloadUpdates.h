#pragma once

#include <QByteArray>

#include "CBaseAction.h"

// "Обновление..." in the help menu: opens the update dialog. Administrators and root only.
class CAction_DownloadUpdates : public CBaseAction
{
    Q_OBJECT

public:
    // publicKey: raw Ed25519 key that update files are checked with (empty: none built in).
    CAction_DownloadUpdates(IKernel* kernel, const QByteArray& publicKey);

    bool IsEnabledForRole(int userRole) override;
    void OnContextChanged() override;

public slots:
    void OnExecute();

private:
    IKernel* m_kernel;
    QByteArray m_publicKey;
};
