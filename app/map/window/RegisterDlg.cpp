/*
 * Collects registration details in a dialog and hands them to the desktop's mail program as a
 * prepared message. The button's slot checks the fields, MailLink builds a mailto link with
 * subject and body, and the dialog then closes as accepted. Sending the message is left to the
 * user.
 */
#include "RegisterDlg.h"

#include "IsEmailAddress.h"
#include "QuaxelBuildConfig.h"
#include "RemoveContextHelpButton.h"

#include <QDesktopServices>
#include <QMessageBox>
#include <QUrl>

namespace {

// Every value goes into the link percent-encoded: no typed "&", "#", "%" or "?" can add
// a header or cut the message short.
QString Encoded(const QString& text)
{
    // Latin-1 loses nothing here, as percent-encoding turns non-ASCII letters into UTF-8 bytes
    // written in ASCII: "A&B" becomes "A%26B".
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

} // namespace

RegisterDlg::RegisterDlg(QWidget* parent)
    : QDialog(parent)
{
    // Creates the widgets, so it must come before the connection to registerBtn.
    setupUi(this);
    RemoveContextHelpButton(this);
    connect(registerBtn, &QPushButton::clicked, this, &RegisterDlg::slotRegister);
}

// Stops at the first field that fails, so one message appears per click and the dialog stays open.
// Address, telephone and organization profile may be empty; their lines are sent all the same.
void RegisterDlg::slotRegister()
{
    if (organizationEdit->text().isEmpty()) {
        Reject(organizationEdit, tr("Следует ввести наименование организации."));
        return;
    }
    if (contactPersonEdit->text().isEmpty()) {
        Reject(contactPersonEdit, tr("Следует ввести имя контактного лица."));
        return;
    }
    if (emailEdit->text().isEmpty()) {
        Reject(emailEdit, tr("Следует ввести адрес электронной почты для связи с Вами."));
        return;
    }
    // Blanks around a pasted address are dropped before the check, and this trimmed form is the
    // one put into the message.
    const QString email = emailEdit->text().trimmed();
    if (!IsEmailAddress(email)) {
        Reject(emailEdit, tr("Ошибка в адресе электронной почты."));
        return;
    }
    QDesktopServices::openUrl(QUrl(MailLink(email), QUrl::TolerantMode));
    accept();
}

void RegisterDlg::Reject(QLineEdit* field, const QString& message)
{
    // Set before the modal box opens, so the cursor is in the faulty field once it closes.
    field->setFocus();
    QMessageBox::warning(this, tr("Ошибка ввода"), message, QMessageBox::Ok);
}

QString RegisterDlg::MailLink(const QString& email) const
{
    const QString end = QStringLiteral(".\n");
    const QString body = tr("Наименование организации: ") + organizationEdit->text() + end + tr("Адрес: ")
                         + addressEdit->text() + end + tr("Телефон: ") + telephoneEdit->text() + end
                         + tr("Профиль организации: ") + organizationProfileEdit->text() + end + tr("Контактное лицо: ")
                         + contactPersonEdit->text() + end + tr("Электронная почта: ") + email + end;
    return QStringLiteral("mailto:") + QStringLiteral(QUAXEL_REGISTRATION_ADDRESS) + QStringLiteral("?subject=")
           + Encoded(tr("Регистрация пользователя программы Zelvane Quaxel")) + QStringLiteral("&body=")
           + Encoded(body);
}
