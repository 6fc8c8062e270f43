#pragma once

#include "ui_SyslogSettingsDlg.h"

#include <QDialog>

class CSettings;

// Edits whether events also go to a syslog server, and which one. The settings store is
// read when the dialog is built and written only by an accepted OK.
class CSyslogSettingsDlg : public QDialog, public Ui_SyslogSettingsDlg
{
    Q_OBJECT

public:
    // The opener hands in the kernel's settings store; it must outlive the dialog.
    explicit CSyslogSettingsDlg(CSettings* settings, QWidget* parent = nullptr, Qt::WindowFlags flags = {});

    void accept() override;

public slots:
    void OnDefaultPort();

private:
    CSettings* m_settings;
};
