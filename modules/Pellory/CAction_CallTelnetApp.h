#pragma once

#include "CBaseAction.h"

class ClientCommandLines;

// Starts the Telnet client for the selected device; operators and above.
class CAction_CallTelnetApp : public CBaseAction
{
    Q_OBJECT

public:
    CAction_CallTelnetApp(IKernel* kernel, const ClientCommandLines* lines);

    void OnContextChanged() override;
    bool IsEnabledForRole(int userRole) override;

public slots:
    void OnExecute();

private:
    IKernel* m_kernel;
    const ClientCommandLines* m_lines;
};
