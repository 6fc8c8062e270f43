#pragma once

#include "CBaseAction.h"

// Opens the device view of the selected device.
class CBrenvikAction : public CBaseAction
{
    Q_OBJECT

public:
    explicit CBrenvikAction(IKernel* kernel);

    // Operators and above.
    bool IsEnabledForRole(int userRole) override;

public slots:
    void OnExecute();
};
