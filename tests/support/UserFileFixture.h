#pragma once

#include "TestPaths.h"
#include "UserFile.h"

#include <QDir>
#include <QFile>
#include <QStringList>

// A fresh program folder in the scratch area holding a user file made of the records
// "name:password:role" under the default passphrase; QUAXEL_PROGRAM_DIR points at it.
namespace UserFileFixture {

inline QString ProgramFolder(const QString& tag)
{
    const QString folder = QDir(TestPaths::Scratch()).filePath(tag);
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    qputenv("QUAXEL_PROGRAM_DIR", folder.toUtf8());
    return folder;
}

inline QString FilePath(const QString& folder)
{
    return QDir(folder).filePath(QStringLiteral("userdata.bf"));
}

inline QByteArray Encode(const QStringList& records)
{
    QList<AccountParams> accounts;
    for (const QString& record : records) {
        AccountParams account;
        UserFile::RecordToAccount(record, &account);
        accounts.append(account);
    }
    QList<const AccountParams*> pointers;
    for (const AccountParams& account : accounts)
        pointers.append(&account);
    return UserFile::Encode(pointers, UserFile::StretchKey(QStringLiteral("5820417396")));
}

inline QString Create(const QString& tag, const QStringList& records)
{
    const QString folder = ProgramFolder(tag);
    QFile file(FilePath(folder));
    file.open(QIODevice::WriteOnly);
    file.write(Encode(records));
    return folder;
}

inline QByteArray Bytes(const QString& folder)
{
    QFile file(FilePath(folder));
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// The records on disk, in file order.
inline QStringList Records(const QString& folder)
{
    QStringList records;
    for (const AccountParams& account :
         UserFile::Decode(Bytes(folder), UserFile::StretchKey(QStringLiteral("5820417396"))))
        records << UserFile::AccountToRecord(account);
    return records;
}

} // namespace UserFileFixture
