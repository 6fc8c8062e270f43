#pragma once

#include <QByteArray>
#include <QString>

namespace QKeychain {
class Job;
}

// Synchronous calls into the system keyring through QtKeychain: each call waits for
// its job in a local event loop that lets no user input through.
class KeyringAccess
{
public:
    enum class Outcome
    {
        Done,
        NotFound,
        // No keyring service answers (no backend, no session bus, no collection).
        Unavailable,
        // The keyring answered and refused; *error says why.
        Failed,
    };

    explicit KeyringAccess(const QString& service);

    Outcome Write(const QString& key, const QByteArray& secret, QString* error) const;
    Outcome Read(const QString& key, QByteArray* secret, QString* error) const;
    Outcome Remove(const QString& key, QString* error) const;

private:
    static Outcome Run(QKeychain::Job& job, QString* error);

    QString m_service;
};
