/*
 * Edits an AccountParams record in place, with the fields opened or locked by the viewer's role.
 * The constructor fills the form and then locks it; AskCurrentPassword, called after that, relies
 * on the password lock already being set. On OK slotOK runs its checks in turn, stops at the first
 * failure with a warning, and changes the record only when all have passed. Locked fields go
 * through the same checks, with the values they were filled with.
 */
#include "AccountDialog.h"

#include "AccountParams.h"
#include "CAuthorise.h"
#include "RemoveContextHelpButton.h"

#include <QMessageBox>

namespace {

const QString GuestName = QStringLiteral("guest");

// ":" and ";" separate the fields and records of the user file, which has no escape.
bool HasRecordSeparator(const QString& text)
{
    return text.contains(QLatin1Char(':')) || text.contains(QLatin1Char(';'));
}

} // namespace

AccountDialog::AccountDialog(QWidget* parent, CAuthorise* authorise, AccountParams* account, bool ownAccount)
    : QDialog(parent)
    , m_authorise(authorise)
    , m_account(account)
{
    setupUi(this);
    RemoveContextHelpButton(this);
    FillRoles();
    loginEdit->setText(account->GetName());
    passwordEdit->setText(account->GetPassword());
    password2Edit->setText(account->GetPassword());
    const int roleIndex = roleCombo->findData(account->role);
    if (roleIndex >= 0)
        roleCombo->setCurrentIndex(roleIndex);
    // Comes after the role has been selected, because locking may remove the root entry from the
    // combo box.
    LockFields(ownAccount);
    currentPasswordLabel->hide();
    currentPasswordEdit->hide();
    connect(okButton, &QPushButton::clicked, this, &AccountDialog::slotOK);
}

void AccountDialog::AskCurrentPassword()
{
    // With the password fields locked there is nothing to change, so nothing to ask.
    if (!passwordEdit->isEnabled())
        return;
    m_currentPasswordAsked = true;
    currentPasswordLabel->show();
    currentPasswordEdit->show();
    label_2->setText(tr("Новый пароль:"));
    label_3->setText(tr("Новый пароль повторно:"));
    passwordEdit->clear();
    password2Edit->clear();
    currentPasswordEdit->setFocus();
    adjustSize();
}

void AccountDialog::FillRoles()
{
    roleCombo->addItem(tr("Гость"), int(UserRoleGuest));
    roleCombo->addItem(tr("Оператор"), int(UserRoleOperator));
    roleCombo->addItem(tr("Старший оператор"), int(UserRoleSeniorOperator));
    roleCombo->addItem(tr("Администратор"), int(UserRoleAdministrator));
    // The root role is listed only for an account that already has it, so it cannot be given to
    // another account here.
    if (m_account->role == UserRoleRoot)
        roleCombo->addItem(tr("root"), int(UserRoleRoot));
    roleCombo->setCurrentIndex(0);
}

void AccountDialog::LockFields(bool ownAccount)
{
    const int viewer = m_authorise->GetUserRole();
    const bool isGuest = m_account->GetName() == GuestName;
    const bool isRoot = m_account->role == UserRoleRoot;
    bool lockName = false;
    bool lockPasswords = false;
    bool lockRole = false;
    switch (viewer) {
    case UserRoleOperator:
    case UserRoleSeniorOperator:
        lockName = lockRole = true;
        // Operators may change their own password and nobody else's; names and roles are closed to
        // them.
        lockPasswords = m_account->GetName() != m_authorise->GetUserName();
        break;
    case UserRoleAdministrator:
        // An administrator can change nothing in a root account or in the guest account.
        lockName = lockPasswords = lockRole = isRoot || isGuest;
        if (const int rootIndex = roleCombo->findData(int(UserRoleRoot)); rootIndex >= 0)
            roleCombo->removeItem(rootIndex);
        break;
    case UserRoleRoot:
        // Root may still change the password of a root account, but not its name or role; the
        // guest account stays wholly locked.
        lockName = lockRole = isRoot || isGuest;
        lockPasswords = isGuest;
        break;
    default:
        // Guests and any role not listed above can only look.
        lockName = lockPasswords = lockRole = true;
        break;
    }
    // This only adds locks: for one's own account the password fields stay as the role left them.
    if (ownAccount)
        lockName = lockRole = true;
    loginEdit->setEnabled(!lockName);
    passwordEdit->setEnabled(!lockPasswords);
    password2Edit->setEnabled(!lockPasswords);
    roleCombo->setEnabled(!lockRole);
}

bool AccountDialog::CheckLatin(const QString& text)
{
    // The check is on encoded bytes: in UTF-8 "я" gives 209 and 143, both above 127, so it is
    // refused. An empty text passes, and callers that need a value must test for that themselves.
    const QByteArray bytes = text.toLocal8Bit();
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        if (value < 32 || value > 127)
            return false;
    }
    return true;
}

void AccountDialog::Refuse(QWidget* field, const QString& message)
{
    field->setFocus();
    QMessageBox::warning(this, tr("Ошибка ввода"), message);
}

bool AccountDialog::CheckPasswordField(QLineEdit* edit)
{
    if (!CheckLatin(edit->text())) {
        Refuse(edit, tr("Допускается вводить только латинские буквы."));
        return false;
    }
    if (HasRecordSeparator(edit->text())) {
        Refuse(edit, tr("Символы \":\" и \";\" вводить не допускается."));
        return false;
    }
    return true;
}

void AccountDialog::slotOK()
{
    const QString name = loginEdit->text();
    if (name.isEmpty()) {
        Refuse(loginEdit, tr("Следует ввести имя учетной записи."));
        return;
    }
    if (!CheckLatin(name)) {
        Refuse(loginEdit, tr("Допускается вводить только латинские буквы."));
        return;
    }
    if (HasRecordSeparator(name)) {
        Refuse(loginEdit, tr("Символы \":\" и \";\" вводить не допускается."));
        return;
    }
    if (name.startsWith(QLatin1Char(' '))) {
        Refuse(loginEdit, tr("Имя учетной записи не может начинаться с пробела."));
        return;
    }
    // An unchanged name skips the lookup, which would otherwise find this very account and refuse
    // it.
    if (name != m_account->GetName() && m_authorise->UserExists(name)) {
        Refuse(loginEdit, tr("Учетная запись с таким именем уже существует."));
        return;
    }
    // The record still holds the old password at this point, as it is overwritten only after the
    // last check.
    if (m_currentPasswordAsked && currentPasswordEdit->text() != m_account->GetPassword()) {
        currentPasswordEdit->clear();
        Refuse(currentPasswordEdit, tr("Текущий пароль неверен."));
        return;
    }
    // The || stops at the first bad field, so the user gets one warning at a time.
    if (!CheckPasswordField(passwordEdit) || !CheckPasswordField(password2Edit))
        return;
    if (passwordEdit->text() != password2Edit->text()) {
        Refuse(passwordEdit, tr("Следует ввести пароль два раза."));
        return;
    }
    if (m_passwordRequired && passwordEdit->text().isEmpty()) {
        Refuse(passwordEdit, tr("Следует задать пароль."));
        return;
    }
    m_account->SetName(name);
    // Empty new fields mean "no change" only when the current password was asked for. Otherwise
    // the field began with the stored password, so leaving it alone writes the same value back.
    const bool keepPassword = m_currentPasswordAsked && passwordEdit->text().isEmpty();
    if (!keepPassword)
        m_account->SetPassword(passwordEdit->text());
    // A locked role is not read back. When an administrator views a root account, its entry has
    // been removed from the combo box, and taking the current item would replace the root role
    // with another.
    if (roleCombo->isEnabled())
        m_account->role = roleCombo->currentData().toInt();
    accept();
}
