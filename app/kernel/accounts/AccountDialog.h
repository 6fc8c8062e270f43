#pragma once

#include "ui_AccountDialog.h"

#include <QDialog>

class AccountParams;
class CAuthorise;
class QLineEdit;

// Shows and edits one account; its fields are locked by the role of the user who looks
// at it. Accepted means the record was changed in place; the caller stores it.
class AccountDialog : public QDialog, public Ui_AccountDialog
{
    Q_OBJECT

public:
    AccountDialog(QWidget* parent, CAuthorise* authorise, AccountParams* account, bool ownAccount);

    // Refuses an empty password on OK.
    void RequirePassword() { m_passwordRequired = true; }
    // For a user changing their own password: the current password is asked first and
    // checked on OK, the new ones start empty, and leaving them empty keeps the password.
    void AskCurrentPassword();

    // Every byte of the text in the local 8-bit encoding lies from 32 to 127.
    static bool CheckLatin(const QString& text);

private slots:
    void slotOK();

private:
    void FillRoles();
    void LockFields(bool ownAccount);
    bool CheckPasswordField(QLineEdit* edit);
    void Refuse(QWidget* field, const QString& message);

    CAuthorise* m_authorise;
    AccountParams* m_account;
    bool m_passwordRequired = false;
    bool m_currentPasswordAsked = false;
};
