/*
 * Holds the accounts as a map from name to owned record, with a pointer to the logged-in one, and
 * moves them between memory and the user file. The constructor fetches the passphrase; Init must
 * run once before Login, because it turns the passphrase into the key text and fills the map. Load
 * feeds decoded records to AddUser, and Save encodes the map, but only once m_initialised is set.
 * The dialogs work directly on the records, so a record's map key and its own name have to be kept
 * in step, which is what RenameUser is for.
 */
#include "CAuthorise.h"

#include "AccountDialog.h"
#include "AuthoriseManageDialog.h"
#include "InstallationSettings.h"
#include "LoginDialog.h"
#include "ProgramFolder.h"
#include "UserFile.h"

#include <QAction>
#include <QFile>
#include <QMessageBox>
#include <QSettings>
#include <QWidget>

namespace {

const QString RootName = QStringLiteral("root");
const QString GuestName = QStringLiteral("guest");
// Set once the operator has been told to create users: the reminder is not repeated.
const QString UsersWarningShownKey = QStringLiteral("Accounts/UsersWarningShown");

} // namespace

CAuthorise::CAuthorise(QWidget* owner)
    : m_owner(owner)
    , m_userFilePath(ProgramFolder::FilePath(QLatin1String(UserFile::FileName)))
{
    // The result is only remembered here; a malformed passphrase makes Init fail later, in
    // StretchKey.
    m_passphraseValid = InstallationSettings::UserFilePassphrase(ProgramFolder::Path(), &m_keyText);
}

CAuthorise::~CAuthorise()
{
    // Save reads the records, so it has to come before they are deleted.
    Save();
    qDeleteAll(m_accounts);
}

bool CAuthorise::Init()
{
    if (!QFile::exists(m_userFilePath))
        return false;
    // Must come before Load, which deciphers with the derived text. It overwrites m_keyText, so a
    // second Init would derive a key from the key.
    if (!StretchKey())
        return false;
    // The result says nothing about success, since Load returns true even when the file cannot be
    // opened. The test for root and guest below decides instead: a wrong key leaves no such
    // records, Init fails, and Save will not overwrite the file.
    Load();

    QStringList names;
    GetUserNames(&names);
    // Besides testing for both accounts, this takes them out of the list, so an empty list below
    // means that no other user exists.
    if (!names.removeOne(RootName) || !names.removeOne(GuestName))
        return false;

    if (names.contains(QLatin1String(UserFile::FirstRunMarker)))
        return RunFirstStart();

    m_initialised = true;
    if (names.isEmpty() && !QSettings().value(UsersWarningShownKey).toBool())
        WarnToCreateUsers();
    return true;
}

bool CAuthorise::RunFirstStart()
{
    if (m_owner) {
        if (auto* registerAction = m_owner->findChild<QAction*>(QStringLiteral("RegisterAction")))
            registerAction->trigger();
    }
    // Root is the current user during the first run because AuthoriseManageDialog takes the
    // viewer's rights from it. Init has already checked that the record exists.
    m_current = FindUser(RootName);

    // Root must not keep an empty password: the operator sets one before anything else.
    // Cancelling leaves the file as it is, so the first run comes again next time.
    AccountDialog rootDialog(nullptr, this, m_current, true);
    rootDialog.RequirePassword();
    if (rootDialog.exec() != QDialog::Accepted) {
        // m_initialised is still false on this path, so the destructor's Save writes nothing
        // either.
        m_current = nullptr;
        m_firstRunCancelled = true;
        return false;
    }

    DeleteUser(QLatin1String(UserFile::FirstRunMarker));
    // Save refuses to write before this is set, so it has to precede the call below.
    m_initialised = true;
    SaveReportingFailure(nullptr);
    WarnToCreateUsers();
    ManageAccounts(nullptr);
    // The first run ends with nobody logged in; a user is still to be chosen through Login.
    m_current = nullptr;
    return true;
}

void CAuthorise::WarnToCreateUsers()
{
    QMessageBox::warning(nullptr, tr("Quaxel - Предупреждение"),
                         tr("Для полноценной работы следует создать пользователей."));
    QSettings().setValue(UsersWarningShownKey, true);
}

bool CAuthorise::StretchKey()
{
    if (!m_passphraseValid)
        return false;
    m_keyText = UserFile::StretchKey(m_keyText);
    return true;
}

bool CAuthorise::Login()
{
    QStringList names;
    GetUserNames(&names);
    // Declared before the dialog, which keeps a pointer to it, so it outlives the dialog.
    QString chosen;
    LoginDialog dialog(m_owner, names, &chosen, this);
    if (dialog.exec() != QDialog::Accepted || names.isEmpty())
        return false;
    AccountParams* account = FindUser(chosen);
    if (!account)
        return false;
    m_current = account;
    return true;
}

QString CAuthorise::GetUserName()
{
    return m_current ? m_current->GetName() : QString();
}

int CAuthorise::GetUserRole()
{
    return m_current ? m_current->role : int(UserRoleNobody);
}

QString CAuthorise::GetUserRoleName()
{
    return m_current ? AccountParams::GetRoleName(m_current->role) : QString();
}

bool CAuthorise::UserExists(const QString& name)
{
    return m_accounts.contains(name);
}

AccountParams* CAuthorise::FindUser(const QString& name)
{
    return m_accounts.value(name, nullptr);
}

bool CAuthorise::AddUser(AccountParams* record)
{
    // QMap::insert would replace the pointer of an existing account and leak its record, so a name
    // in use is refused.
    if (!record || m_accounts.contains(record->GetName()))
        return false;
    m_accounts.insert(record->GetName(), record);
    return true;
}

void CAuthorise::RenameUser(const QString& oldName, const QString& newName)
{
    AccountParams* record = m_accounts.value(oldName, nullptr);
    // Filing over another account would lose it.
    if (!record || (newName != oldName && m_accounts.contains(newName)))
        return;
    // Removing comes first so that an unchanged name works: with the order reversed, the remove
    // would take out the entry just inserted.
    m_accounts.remove(oldName);
    m_accounts.insert(newName, record);
}

void CAuthorise::DeleteUser(const QString& name)
{
    AccountParams* record = m_accounts.take(name);
    if (!record)
        return;
    // The current user must not point to a deleted record; afterwards the role reads as
    // UserRoleNobody.
    if (record == m_current)
        m_current = nullptr;
    delete record;
}

void CAuthorise::GetUserNames(QStringList* names)
{
    if (!names)
        return;
    *names = m_accounts.keys();
}

bool CAuthorise::Save()
{
    if (!m_initialised || m_accounts.isEmpty())
        return false;
    QList<const AccountParams*> accounts;
    // QMap iterates in key order, so the file lists the accounts sorted by name.
    for (const AccountParams* account : std::as_const(m_accounts))
        accounts.append(account);
    const QByteArray bytes = UserFile::Encode(accounts, m_keyText);
    // Encode signals text too short to be valid with an empty result; writing that would replace
    // the file with an empty one.
    if (bytes.isEmpty())
        return false;
    return UserFile::Write(m_userFilePath, bytes);
}

bool CAuthorise::SaveReportingFailure(QWidget* parent)
{
    if (Save())
        return true;
    QMessageBox::warning(parent, tr("Ошибка записи"), tr("Не удается записать файл учетных записей."));
    return false;
}

bool CAuthorise::Load()
{
    QFile file(m_userFilePath);
    if (!file.open(QIODevice::ReadOnly))
        return true;
    const QByteArray bytes = file.readAll();
    file.close();
    for (const AccountParams& account : UserFile::Decode(bytes, m_keyText)) {
        auto* record = new AccountParams(account);
        // Of several records with the same name the first in the file wins, and the later copy is
        // freed here.
        if (!AddUser(record))
            delete record;
    }
    return true;
}

void CAuthorise::ManageAccounts(QWidget* parent)
{
    AuthoriseManageDialog dialog(parent, this);
    dialog.exec();
}

void CAuthorise::EditOwnAccount()
{
    if (!m_current)
        return;
    AccountDialog dialog(m_owner, this, m_current, true);
    dialog.AskCurrentPassword();
    dialog.exec();
}
