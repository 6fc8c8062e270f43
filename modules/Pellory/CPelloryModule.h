#pragma once

#include "ClientCommandLines.h"
#include "IModule.h"

#include <QObject>

class IKernel;

// The external applications module: starts a Telnet or SSH client for the selected
// device. The command lines are read when the module is created and written back when
// it is deleted (the kernel deletes its modules before the settings store).
class CPelloryModule : public QObject, public IModule
{
public:
    explicit CPelloryModule(IKernel* kernel);
    ~CPelloryModule() override;

    void Shutdown() override;
    // Three new actions on every call: settings, Telnet, SSH.
    void GetActions(QList<ActionDesc>* actions) override;
    void CreatePages(UiParams* tabs) override;

private:
    IKernel* m_kernel;
    ClientCommandLines m_lines;
};
