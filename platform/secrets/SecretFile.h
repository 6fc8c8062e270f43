#pragma once

#include "SecretEntries.h"
#include "SecretKeyFile.h"

#include <QString>

#include <functional>
#include <optional>

// The enciphered, owner-only file that holds the secrets where no keyring answers,
// with its key in a second file beside it. A file that cannot be read is reported
// and never replaced.
class SecretFile
{
public:
    explicit SecretFile(const QString& folder);

    QString Location() const;
    bool Exists() const;

    // The entries kept so far (none when there is no file yet), or std::nullopt with
    // *error set when the file or its key is missing, unreadable or damaged.
    std::optional<SecretEntries> Load(QString* error) const;
    // Reads, lets change() edit the entries and writes them back when it returns true,
    // all under a lock shared with other processes. *created tells that the file did
    // not exist before.
    bool Update(const std::function<bool(SecretEntries&)>& change, bool* created, QString* error) const;

private:
    bool Save(const SecretEntries& entries, QString* error) const;

    QString m_folder;
    QString m_path;
    SecretKeyFile m_key;
};
