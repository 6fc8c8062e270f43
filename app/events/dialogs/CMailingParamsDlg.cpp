/*
 * Fills the form from the caller's MailingParams and group name, and on OK checks everything
 * before writing anything back. The name is checked in accept, the remaining fields in
 * ValidateInput, which the Test button shares. ReadParams is the one place that turns the form
 * into a record, either the caller's or a temporary one for a test mail.
 */
#include "CMailingParamsDlg.h"

#include "CMailingTestDlg.h"
#include "IsEmailAddress.h"
#include "RemoveContextHelpButton.h"

#include <QMessageBox>

CMailingParamsDlg::CMailingParamsDlg(MailingParams* params, QString* groupName, const QStringList* takenNames,
                                     QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
    , m_params(params)
    , m_groupName(groupName)
    , m_takenNames(takenNames)
{
    setupUi(this);
    RemoveContextHelpButton(this);
    m_Edit_GroupName->setText(*m_groupName);
    m_Edit_ServerAddress->setText(m_params->serverAddress);
    m_Edit_Port->setValue(m_params->port);
    m_Group_UseLoginAndPwd->setChecked(m_params->useLoginAndPassword);
    m_Edit_Login->setText(m_params->login);
    m_Edit_Password->setText(m_params->password);
    m_Edit_FromAddress->setText(m_params->fromAddress);
    m_Edit_ToAddress->setText(m_params->toAddress);
    connect(m_Button_Test, &QPushButton::clicked, this, &CMailingParamsDlg::OnTestButtonClicked);
}

void CMailingParamsDlg::accept()
{
    const QString name = m_Edit_GroupName->text().trimmed();
    if (name.isEmpty()) {
        RefuseInput(m_Edit_GroupName, tr("Следует ввести имя группы."));
        return;
    }
    // The comparison is exact and uses the trimmed name, so " A " is refused when "A" is taken,
    // while "a" is not.
    if (m_takenNames->contains(name)) {
        RefuseInput(m_Edit_GroupName, tr("Группа с таким именем уже существует. Введите другое имя."));
        return;
    }
    // This is the last check that can refuse; the caller's variables are written only below it, so
    // a refused OK leaves both untouched.
    if (!ValidateInput())
        return;
    *m_groupName = name;
    ReadParams(m_params);
    QDialog::accept();
}

bool CMailingParamsDlg::ValidateInput()
{
    if (m_Edit_ServerAddress->text().trimmed().isEmpty()) {
        RefuseInput(m_Edit_ServerAddress, tr("Следует ввести адрес сервера."));
        return false;
    }
    // The login matters only while the login group is checked; an empty password is let through.
    if (m_Group_UseLoginAndPwd->isChecked() && m_Edit_Login->text().trimmed().isEmpty()) {
        RefuseInput(m_Edit_Login, tr("Следует ввести логин."));
        return false;
    }
    if (!IsEmailAddress(m_Edit_FromAddress->text())) {
        RefuseInput(m_Edit_FromAddress, tr("Следует ввести верный email-адрес."));
        return false;
    }
    if (!IsEmailAddress(m_Edit_ToAddress->text())) {
        RefuseInput(m_Edit_ToAddress, tr("Следует ввести верный email-адрес."));
        return false;
    }
    return true;
}

void CMailingParamsDlg::ReadParams(MailingParams* params)
{
    params->serverAddress = m_Edit_ServerAddress->text();
    // The cast keeps the low 16 bits, so 65536 would become 0; the field's range has to stay
    // within 65535.
    params->port = quint16(m_Edit_Port->value());
    params->useLoginAndPassword = m_Group_UseLoginAndPwd->isChecked();
    params->login = m_Edit_Login->text();
    params->password = m_Edit_Password->text();
    params->fromAddress = m_Edit_FromAddress->text();
    params->toAddress = m_Edit_ToAddress->text();
}

void CMailingParamsDlg::OnTestButtonClicked()
{
    if (!ValidateInput())
        return;
    // The test runs on a local copy, so trying out values and then cancelling leaves the caller's
    // record as it was. The copy outlives the test dialog, which keeps a pointer to it.
    MailingParams params;
    ReadParams(&params);
    CMailingTestDlg dialog(&params, QString(), this);
    dialog.exec();
}

void CMailingParamsDlg::RefuseInput(QWidget* field, const QString& text)
{
    field->setFocus();
    QMessageBox::warning(this, tr("Ошибка ввода"), text);
}
