#pragma once

#include "CBaseAction.h"

// Opens the device catalogue.
class CAddGravostAction : public CBaseAction
{
    Q_OBJECT

public:
    explicit CAddGravostAction(IKernel* kernel);

    // Senior operators and above.
    bool IsEnabledForRole(int userRole) override;

public slots:
    void OnExecute();
};
