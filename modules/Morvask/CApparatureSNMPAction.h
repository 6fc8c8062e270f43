#pragma once

#include "CBaseAction.h"

// Reads the variables of the selected device's own OID list.
class CApparatureSNMPAction : public CBaseAction
{
    Q_OBJECT

public:
    explicit CApparatureSNMPAction(IKernel* kernel);

    // Operators and above.
    bool IsEnabledForRole(int userRole) override;

public slots:
    void OnExecute();
};
