#pragma once

#include "AccountParams.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The enciphered user file "userdata.bf": records "name:password:role" joined by ";",
// CP1251, padded with spaces to whole 8-byte blocks, Blowfish-enciphered and stored
// with CR LF for every LF byte. No header and no checksum.
class UserFile
{
public:
    static constexpr const char* FileName = "userdata.bf";
    // Name of the account that marks the first run after installation.
    static constexpr const char* FirstRunMarker = "InitialAdmin/%=!";

    // The key text derived from the installation's passphrase (ten digits, never empty).
    static QString StretchKey(const QString& passphrase);

    static QString AccountToRecord(const AccountParams& account);
    // False for a record that is not exactly three fields with a name and a role, or whose
    // role is a number outside 0 to 5.
    static bool RecordToAccount(const QString& record, AccountParams* account);

    // The file's bytes for the accounts in the given order; empty when the joined text
    // is shorter than four bytes (no valid record is that short).
    static QByteArray Encode(const QList<const AccountParams*>& accounts, const QString& keyText);
    // Every valid record of the file's bytes, in file order (duplicates included).
    static QList<AccountParams> Decode(const QByteArray& fileBytes, const QString& keyText);

    // Replaces the file atomically, readable and writable by its owner only.
    static bool Write(const QString& path, const QByteArray& fileBytes);
};
