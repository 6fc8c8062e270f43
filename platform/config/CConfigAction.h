#pragma once

#include "CBaseAction.h"

// An operator's configuration command in the files menu and toolbar, with a picture of
// the module's own resources; allowed from the role that may edit the map.
class CConfigAction : public CBaseAction
{
    Q_OBJECT
public:
    CConfigAction(IKernel* kernel, const QString& objectName, const QString& text, const QString& picture);

    bool IsEnabledForRole(int userRole) override;

private slots:
    void OnExecute();
};
