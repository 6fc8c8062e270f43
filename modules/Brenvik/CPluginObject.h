#pragma once

#include "IModule.h"

#include <QObject>

class IKernel;
class SNMPcWindow;

// The Brenvik module: one action that opens the device view of the selected device in the
// module's one window.
class CPluginObject : public QObject, public IModule
{
    Q_OBJECT

public:
    explicit CPluginObject(IKernel* kernel);
    ~CPluginObject() override;

    void Shutdown() override;
    void GetActions(QList<ActionDesc>* actions) override;
    void CreatePages(UiParams* tabs) override;

    SNMPcWindow* Window() const { return m_window; }

public slots:
    void OnSNMPcPluginExecute();

private:
    IKernel* m_kernel;
    SNMPcWindow* m_window;
};
