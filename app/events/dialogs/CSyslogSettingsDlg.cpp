/*
 * Loads the syslog parameters into the form and stores them again on OK, once the address has
 * passed its checks. The checks apply only while sending is switched on, so an incomplete address
 * can be kept with it off.
 */
#include "CSyslogSettingsDlg.h"

#include "CSettings.h"
#include "SyslogParams.h"

#include <QHostAddress>
#include <QMessageBox>

CSyslogSettingsDlg::CSyslogSettingsDlg(CSettings* settings, QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
    , m_settings(settings)
{
    // This dialog keeps the title bar's context-help button.
    setupUi(this);
    const SyslogParams params = m_settings->GetSyslogParams();
    m_Group_Use->setChecked(params.use);
    m_Edit_Address->setText(params.serverAddress);
    m_Edit_Port->setValue(params.port);
    connect(m_Button_DefaultPort, &QPushButton::clicked, this, &CSyslogSettingsDlg::OnDefaultPort);
}

void CSyslogSettingsDlg::accept()
{
    const QString address = m_Edit_Address->text().simplified();
    if (m_Group_Use->isChecked() && address.isEmpty()) {
        m_Edit_Address->setFocus();
        QMessageBox::warning(this, tr("Ошибка ввода"), tr("Следует ввести адрес сервера."), QMessageBox::Ok);
        return;
    }
    // Lines go to the address as given: a host name is never looked up, so nothing would be sent.
    if (m_Group_Use->isChecked() && QHostAddress(address).isNull()) {
        m_Edit_Address->setFocus();
        QMessageBox::warning(this, tr("Ошибка ввода"),
                             tr("Адрес сервера следует ввести числом (IPv4 или IPv6), например 192.168.0.10: "
                                "имена узлов не поддерживаются."),
                             QMessageBox::Ok);
        return;
    }
    SyslogParams params;
    params.use = m_Group_Use->isChecked();
    params.serverAddress = address;
    params.port = quint16(m_Edit_Port->value());
    m_settings->SetSyslogParams(params);
    QDialog::accept();
}

void CSyslogSettingsDlg::OnDefaultPort()
{
    // 514 is the well-known syslog port. Only the field changes here; the settings get it on OK.
    m_Edit_Port->setValue(514);
}
