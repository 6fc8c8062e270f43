#pragma once

#include "CBaseAction.h"

// An operator's configuration command in the files menu and toolbar; allowed from
// the role that may edit the map.
class CConfigAction : public CBaseAction
{
    Q_OBJECT
public:
    CConfigAction(IKernel* kernel, const QString& objectName, const QString& text);

    bool IsEnabledForRole(int userRole) override;

private slots:
    void OnExecute();
};
