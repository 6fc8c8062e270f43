/*
 * Lets the user pick an account and compares the typed password with the record held by
 * CAuthorise. Both buttons end in LoginWithPassword or LoginByName, which write the name through
 * the caller's pointer and accept the dialog on success. The name is written before the checks, so
 * the caller may rely on it only after exec returned Accepted. After a failure the dialog stays
 * open for another try.
 */
#include "LoginDialog.h"

#include "CAuthorise.h"
#include "PlainToolTip.h"
#include "RemoveCloseButton.h"
#include "RemoveContextHelpButton.h"

#include <QMessageBox>

namespace {

const QString GuestName = QStringLiteral("guest");

} // namespace

LoginDialog::LoginDialog(QWidget* parent, const QStringList& names, QString* chosenName, CAuthorise* authorise)
    : QDialog(parent)
    , m_parentWidget(parent)
    , m_chosenName(chosenName)
    , m_authorise(authorise)
{
    setupUi(this);
    RemoveContextHelpButton(this);
    RemoveCloseButton(this);
    // A long name is cut in the box (its width is bounded in the form) and shown whole as a tip.
    loginCombo->addItems(names);
    for (int i = 0; i < loginCombo->count(); ++i)
        loginCombo->setItemData(i, PlainToolTip(loginCombo->itemText(i)), Qt::ToolTipRole);
    loginCombo->setToolTip(PlainToolTip(loginCombo->currentText()));
    connect(loginCombo, &QComboBox::currentTextChanged, this,
            [this](const QString& name) { loginCombo->setToolTip(PlainToolTip(name)); });
    rootLoginButton->hide();
    connect(okButton, &QPushButton::clicked, this, &LoginDialog::slotOK);
    connect(guestLoginButton, &QPushButton::clicked, this, &LoginDialog::slotLoginAsGuest);
}

void LoginDialog::slotOK()
{
    LoginWithPassword(loginCombo->currentText());
}

void LoginDialog::slotLoginAsGuest()
{
    // Only an empty guest password is skipped; any other is asked for like every account's.
    const AccountParams* guest = m_authorise->FindUser(GuestName);
    if (guest && !guest->GetPassword().isEmpty()) {
        // The box is moved to guest so that a retry with the OK button checks the same account.
        // The password already typed is used for the first attempt.
        loginCombo->setCurrentIndex(loginCombo->findText(GuestName));
        LoginWithPassword(GuestName);
        return;
    }
    // Also reached when there is no guest record; LoginByName then shows the warning.
    LoginByName(GuestName);
}

void LoginDialog::LoginWithPassword(const QString& name)
{
    *m_chosenName = name;
    const AccountParams* account = m_authorise->FindUser(name);
    if (!account) {
        WarnNoAccount();
        return;
    }
    // The comparison is exact, case included, and an empty field matches an empty password.
    if (passwordEdit->text() == account->GetPassword()) {
        accept();
        return;
    }
    passwordEdit->clear();
    QMessageBox::warning(m_parentWidget, tr("Ошибка авторизации"), tr("Пароль неверен."));
}

void LoginDialog::LoginByName(const QString& name)
{
    *m_chosenName = name;
    if (m_authorise->UserExists(name))
        accept();
    else
        WarnNoAccount();
}

void LoginDialog::WarnNoAccount()
{
    QMessageBox::warning(m_parentWidget, tr("Ошибка авторизации"), tr("Выбранной учетной записи не существует."));
}
