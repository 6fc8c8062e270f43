#pragma once

#include "CBaseAction.h"

// "Action_PingSelectedApparat": the map triggers it after the operator accepted a device's
// dialog; it checks the selected device once. Every role may use it, the program's own
// trigger included while a guest or nobody is logged in.
class CPingAction : public CBaseAction
{
    Q_OBJECT

public:
    explicit CPingAction(IKernel* kernel);

    bool IsEnabledForRole(int userRole) override;

public slots:
    void OnExecute();
};
