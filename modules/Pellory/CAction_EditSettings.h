#pragma once

#include "CBaseAction.h"

class ClientCommandLines;

// Opens the dialog of the client command lines; administrators and above.
class CAction_EditSettings : public CBaseAction
{
    Q_OBJECT

public:
    CAction_EditSettings(IKernel* kernel, ClientCommandLines* lines);

    void OnContextChanged() override;
    bool IsEnabledForRole(int userRole) override;

public slots:
    void OnExecute();

private:
    IKernel* m_kernel;
    ClientCommandLines* m_lines;
};
