#pragma once

#include "CBaseAction.h"

// Opens the dialog for the OIDs another module hands over in the kernel's shared parameters; placed in no menu.
class CApparatureSNMPOidAction : public CBaseAction
{
    Q_OBJECT

public:
    explicit CApparatureSNMPOidAction(IKernel* kernel);

    // Operators and above.
    bool IsEnabledForRole(int userRole) override;

public slots:
    void OnExecute();
};
