#pragma once

#include "AccountParams.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

class QWidget;

// The user accounts, the logged-in user and the enciphered user file beside the program.
// GUI thread only.
class CAuthorise : public QObject
{
    Q_OBJECT

public:
    // The owner is the main window: parent of the dialogs and holder of "RegisterAction".
    explicit CAuthorise(QWidget* owner);
    // Writes the user file (only when Init succeeded) and deletes every record.
    ~CAuthorise() override;

    // Reads the user file; false when it is missing or unusable, or the first run was
    // cancelled. Runs the first-run path when the file carries its marker account.
    bool Init();
    // Whether Init failed because the operator set no password for root on the first run.
    bool FirstRunCancelled() const { return m_firstRunCancelled; }
    // Runs the login dialog; a cancelled login keeps the current user.
    bool Login();

    QString GetUserName();
    int GetUserRole();
    QString GetUserRoleName();
    bool UserExists(const QString& name);
    AccountParams* FindUser(const QString& name);
    // Takes ownership of the record when the result is true.
    bool AddUser(AccountParams* record);
    void RenameUser(const QString& oldName, const QString& newName);
    void DeleteUser(const QString& name);
    void GetUserNames(QStringList* names);

    bool Save();
    // Save, and on failure a warning box with the given parent.
    bool SaveReportingFailure(QWidget* parent);
    bool Load();

    void ManageAccounts(QWidget* parent);
    void EditOwnAccount();

private:
    bool StretchKey();
    bool RunFirstStart();
    // Shown at the first run, or at the first start with no user besides root and guest.
    void WarnToCreateUsers();

    QWidget* m_owner;
    // The passphrase until Init, the derived key text from then on.
    QString m_keyText;
    bool m_passphraseValid = false;
    QString m_userFilePath;
    QMap<QString, AccountParams*> m_accounts;
    AccountParams* m_current = nullptr;
    // The file is never written unless it was read successfully.
    bool m_initialised = false;
    bool m_firstRunCancelled = false;
};
