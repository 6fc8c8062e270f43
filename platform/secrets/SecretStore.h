#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Keeps secrets (communities, passwords) out of the files operators copy and share.
// Entries live in the system keyring (QtKeychain); where no keyring service answers,
// in an owner-only file enciphered with AES-256-GCM under a random key kept in a
// second owner-only file. Calls are synchronous and meant for the GUI thread.
class SecretStore
{
public:
    // service: the keyring's service name; entries are told apart by key.
    explicit SecretStore(const QString& service = QStringLiteral("Zelvane-group Quaxel"));
    ~SecretStore();

    SecretStore(const SecretStore&) = delete;
    SecretStore& operator=(const SecretStore&) = delete;

    // False with *error set when neither the keyring nor the fallback file took it.
    bool Write(const QString& key, const QByteArray& secret, QString* error = nullptr);
    // std::nullopt when the key has no entry or on failure (*error says which).
    std::optional<QByteArray> Read(const QString& key, QString* error = nullptr);
    bool Remove(const QString& key, QString* error = nullptr);

    // True once the keyring was found unusable and the fallback file is in use.
    bool UsesFallback() const;
    // Where the fallback entries are kept (the enciphered file).
    QString FallbackLocation() const;
    // A text for the operator the first time the fallback file is created for this
    // user; empty on every later call and whenever the keyring is used.
    QString TakeFallbackNotice();

private:
    class Private;
    Private* d;
};
