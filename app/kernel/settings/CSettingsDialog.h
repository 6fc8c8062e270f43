#pragma once

#include "ui_SettingsDialog.h"

#include <QDialog>

class CSettings;

// General settings: the event log file and the configuration switches.
class CSettingsDialog : public QDialog, private Ui_SettingsDialog
{
    Q_OBJECT
public:
    CSettingsDialog(CSettings* settings, QWidget* parent);

private slots:
    void OnOK();
    void OnPickEventLogFileName();

private:
    CSettings* m_settings;
};
