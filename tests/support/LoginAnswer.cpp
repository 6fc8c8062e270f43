/*
 * Builds a handler that types the account into the dialog and clicks OK.
 */
#include "LoginAnswer.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

std::function<void(QWidget*)> LoginAnswer(const QString& login, const QString& password)
{
    // Captured by value, because the handler runs after the caller's strings may be gone.
    return [login, password](QWidget* dialog) {
        dialog->findChild<QComboBox*>(QStringLiteral("loginCombo"))->setCurrentText(login);
        dialog->findChild<QLineEdit*>(QStringLiteral("passwordEdit"))->setText(password);
        dialog->findChild<QPushButton*>(QStringLiteral("okButton"))->click();
    };
}
