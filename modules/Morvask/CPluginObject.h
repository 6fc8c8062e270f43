#pragma once

#include "IModule.h"

#include <QObject>

class IKernel;

// The Morvask module: three actions that open the device SNMP dialog on one device.
class CPluginObject : public QObject, public IModule
{
    Q_OBJECT

public:
    explicit CPluginObject(IKernel* kernel);

    void Shutdown() override;
    void GetActions(QList<ActionDesc>* actions) override;
    void CreatePages(UiParams* tabs) override;
    ~CPluginObject() override = default;

public slots:
    void OnApparatureSNMPExecute();
    void OnApparatureSNMPMIBWalkExecute();
    void OnApparatureSNMPOidExecute();

private:
    // The device to open the read and walk dialogs on: the one selected device with an
    // address; 0 and false otherwise.
    bool SelectedDevice(quint64* uid);

    IKernel* m_kernel;
};
