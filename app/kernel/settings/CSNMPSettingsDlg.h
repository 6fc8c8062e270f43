#pragma once

#include "ui_SNMPSettingsDlg.h"

#include <QDialog>

class IKernel;

// SNMP settings: trap port, request retries and request time-out.
class CSNMPSettingsDlg : public QDialog, private Ui_SNMPSettingsDlg
{
    Q_OBJECT
public:
    CSNMPSettingsDlg(IKernel* kernel, QWidget* parent);

public slots:
    void accept() override;

private:
    IKernel* m_kernel;
};
