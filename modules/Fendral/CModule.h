#pragma once

#include "IModule.h"

#include <QByteArray>
#include <QObject>

#include <memory>

class IKernel;
class SuspendedProcess;

// The updates module: one action in the help menu that downloads and applies updates.
class CModule : public QObject, public IModule
{
    Q_OBJECT

public:
    // publicKey: raw Ed25519 key that update files are checked with; empty when the build
    // has none.
    CModule(IKernel* kernel, const QByteArray& publicKey);
    ~CModule() override;

    // Lets a started update script run.
    void Shutdown() override;
    void GetActions(QList<ActionDesc>* actions) override;
    void CreatePages(UiParams* tabs) override;

private:
    IKernel* m_kernel;
    QByteArray m_publicKey;
    // The update script started stopped; none until an update is started.
    std::unique_ptr<SuspendedProcess> m_script;
};
