#pragma once

#include "IModule.h"

#include <QObject>

class IKernel;

// The Gravost module: one action that opens the device catalogue.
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
    void OnAddGravostAction();

private:
    IKernel* m_kernel;
};
