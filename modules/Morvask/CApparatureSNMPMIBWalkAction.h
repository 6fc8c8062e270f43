#pragma once

#include "CBaseAction.h"

// Walks the whole MIB of the selected device.
class CApparatureSNMPMIBWalkAction : public CBaseAction
{
    Q_OBJECT

public:
    explicit CApparatureSNMPMIBWalkAction(IKernel* kernel);

    // Operators and above.
    bool IsEnabledForRole(int userRole) override;

public slots:
    void OnExecute();
};
