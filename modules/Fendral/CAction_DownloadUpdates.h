#pragma once

#include "CBaseAction.h"

#include <QByteArray>

#include <memory>

class SuspendedProcess;

// "Обновление..." in the help menu: opens the update dialog. Administrators and root only.
class CAction_DownloadUpdates : public CBaseAction
{
    Q_OBJECT

public:
    // publicKey: raw Ed25519 key that update files are checked with (empty: none built in);
    // script: the module's place for the stopped update script.
    CAction_DownloadUpdates(IKernel* kernel, const QByteArray& publicKey, std::unique_ptr<SuspendedProcess>* script);

    bool IsEnabledForRole(int userRole) override;
    void OnContextChanged() override;

public slots:
    void OnExecute();

private:
    IKernel* m_kernel;
    QByteArray m_publicKey;
    std::unique_ptr<SuspendedProcess>* m_script;
};
