/*
 * Keeps secrets in the system keyring and turns to an enciphered file when no keyring answers.
 * Each operation tries the keyring first; an Unavailable outcome sets a flag that sends this and
 * all later calls of the object straight to the file. A keyring that answers and refuses is an
 * error and does not lead to the file. Entries may lie in both places, so reading and removing
 * look at the file too.
 */
#include "SecretStore.h"

#include "KeyringAccess.h"
#include "SecretFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace {

QString FallbackFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Zelvane-group");
}

// Lets callers pass a null error pointer while the code below always writes one.
class ErrorSink
{
public:
    explicit ErrorSink(QString* target)
        : m_target(target ? target : &m_own)
    {
        // Cleared at the start, so a message left from an earlier call is not taken for this
        // one's.
        m_target->clear();
    }
    operator QString*() const { return m_target; }

private:
    QString m_own;
    QString* m_target;
};

} // namespace

class SecretStore::Private
{
public:
    explicit Private(const QString& service)
        : service(service)
        , keyring(service)
        , file(FallbackFolder())
    {
    }

    bool UpdateFile(const std::function<bool(SecretEntries&)>& change, QString* error)
    {
        bool created = false;
        // A file made for the first time leaves a notice for TakeFallbackNotice(); later updates
        // add none.
        const bool ok = file.Update(change, &created, error);
        if (created)
            noticePending = true;
        return ok;
    }

    // True also when there is no file to take the entry out of.
    bool RemoveFromFile(const QString& key, QString* error)
    {
        // Without this check Update() would create the folder and a lock file just to remove
        // nothing.
        if (!file.Exists())
            return true;
        // Remove() gives false for an absent entry, and the file is then not rewritten.
        return UpdateFile([&](SecretEntries& entries) { return entries.Remove(service, key); }, error);
    }

    const QString service;
    const KeyringAccess keyring;
    const SecretFile file;
    bool fallback = false;
    bool noticePending = false;
};

SecretStore::SecretStore(const QString& service)
    : d(new Private(service))
{
}

SecretStore::~SecretStore()
{
    delete d;
}

bool SecretStore::Write(const QString& key, const QByteArray& secret, QString* error)
{
    ErrorSink sink(error);
    if (!d->fallback) {
        switch (d->keyring.Write(key, secret, sink)) {
        case KeyringAccess::Outcome::Done: {
            // An older copy left in the file would only be a stale secret lying about;
            // a file that cannot be read is left as it is.
            QString ignored;
            // The secret is already in the keyring, so a failure here does not fail the write.
            d->RemoveFromFile(key, &ignored);
            return true;
        }
        case KeyringAccess::Outcome::Failed:
            return false;
        // A keyring with no place for a new entry is treated like an absent one.
        case KeyringAccess::Outcome::NotFound:
        case KeyringAccess::Outcome::Unavailable:
            // Stays set even if the file update below fails.
            d->fallback = true;
            break;
        }
    }
    return d->UpdateFile(
        [&](SecretEntries& entries) {
            entries.Set(d->service, key, secret);
            return true;
        },
        sink);
}

std::optional<QByteArray> SecretStore::Read(const QString& key, QString* error)
{
    ErrorSink sink(error);
    if (!d->fallback) {
        QByteArray secret;
        switch (d->keyring.Read(key, &secret, sink)) {
        case KeyringAccess::Outcome::Done:
            return secret;
        case KeyringAccess::Outcome::Failed:
            return std::nullopt;
        case KeyringAccess::Outcome::Unavailable:
            d->fallback = true;
            break;
        case KeyringAccess::Outcome::NotFound:
            // Entries kept while no keyring ran stay in the file until rewritten.
            break;
        }
    }
    // Reached without a keyring or when it has no such entry. No message has been written so far,
    // so std::nullopt with an empty error means there is no such secret, and with a text that
    // reading failed.
    const std::optional<SecretEntries> entries = d->file.Load(sink);
    if (!entries)
        return std::nullopt;
    return entries->Find(d->service, key);
}

bool SecretStore::Remove(const QString& key, QString* error)
{
    ErrorSink sink(error);
    if (!d->fallback) {
        switch (d->keyring.Remove(key, sink)) {
        case KeyringAccess::Outcome::Done:
        // Goes on to the file all the same: a copy left there would be found by the next Read().
        case KeyringAccess::Outcome::NotFound:
            break;
        case KeyringAccess::Outcome::Failed:
            return false;
        case KeyringAccess::Outcome::Unavailable:
            d->fallback = true;
            break;
        }
    }
    return d->RemoveFromFile(key, sink);
}

bool SecretStore::UsesFallback() const
{
    // False until a keyring call has failed to find a service, so it tells nothing before the
    // first operation.
    return d->fallback;
}

QString SecretStore::FallbackLocation() const
{
    return d->file.Location();
}

QString SecretStore::TakeFallbackNotice()
{
    if (!d->noticePending)
        return QString();
    // Handed out once for each time the file is created; the next call gives an empty string.
    d->noticePending = false;
    return QCoreApplication::translate("SecretStore",
                                       "Связка ключей системы недоступна. Пароли и сообщества сохранены в "
                                       "зашифрованном файле %1, доступном только вам.")
        .arg(QDir::toNativeSeparators(d->file.Location()));
}
