#pragma once

#include "IModule.h"

#include <QObject>

#include <memory>

class CPingAction;
class CPoller;
class IIcmpSocketOpener;
class IKernel;
class IcmpPinger;
class SnmpProber;

// The poll plug-in: polls the map's devices and checks one on demand.
class CPollModule : public QObject, public IModule
{
    Q_OBJECT

public:
    // Takes ownership of the opener.
    CPollModule(IKernel* kernel, std::unique_ptr<IIcmpSocketOpener> opener);
    ~CPollModule() override;

    void Shutdown() override;
    void GetActions(QList<ActionDesc>* actions) override;
    void CreatePages(UiParams* tabs) override;

private slots:
    void OnPingSelected();
    void OnIcmpUnavailable();

private:
    IKernel* m_kernel;
    std::unique_ptr<IIcmpSocketOpener> m_opener;
    IcmpPinger* m_pinger;
    SnmpProber* m_prober;
    CPoller* m_poller;
    CPingAction* m_pingAction = nullptr;
};
