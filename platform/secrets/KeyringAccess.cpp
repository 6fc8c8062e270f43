/*
 * Stores, reads and deletes secrets in the system keyring, making the asynchronous QtKeychain jobs
 * look like plain calls. Each operation builds its job on the stack and hands it to Run(), which
 * waits for the end and sorts the job's error into an Outcome. *error is written only for Failed,
 * so callers act on the Outcome first.
 */
#include "KeyringAccess.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <qt6keychain/keychain.h>

KeyringAccess::KeyringAccess(const QString& service)
    : m_service(service)
{
}

KeyringAccess::Outcome KeyringAccess::Write(const QString& key, const QByteArray& secret, QString* error) const
{
    QKeychain::WritePasswordJob job(m_service);
    job.setKey(key);
    job.setBinaryData(secret);
    return Run(job, error);
}

KeyringAccess::Outcome KeyringAccess::Read(const QString& key, QByteArray* secret, QString* error) const
{
    QKeychain::ReadPasswordJob job(m_service);
    job.setKey(key);
    // *secret is touched only on Done; on other outcomes the caller's bytes stay as they were.
    const Outcome outcome = Run(job, error);
    if (outcome == Outcome::Done)
        *secret = job.binaryData();
    return outcome;
}

KeyringAccess::Outcome KeyringAccess::Remove(const QString& key, QString* error) const
{
    QKeychain::DeletePasswordJob job(m_service);
    job.setKey(key);
    return Run(job, error);
}

KeyringAccess::Outcome KeyringAccess::Run(QKeychain::Job& job, QString* error)
{
    // The job lives on the caller's stack, so it must not delete itself when it finishes.
    job.setAutoDelete(false);
    // Never the plain-text settings file QtKeychain offers when no keyring runs.
    job.setInsecureFallback(false);
    bool finished = false;
    // Timers and other non-input events still run in this loop, so other code of this thread may
    // run before the call returns.
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    job.start();
    // A job may finish inside start() when its backend fails at once.
    if (!finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);

    switch (job.error()) {
    case QKeychain::NoError:
        return Outcome::Done;
    case QKeychain::EntryNotFound:
        return Outcome::NotFound;
    // These count as no keyring at all, which sends SecretStore to its file; the refusals below do
    // not.
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
    case QKeychain::OtherError:
        return Outcome::Unavailable;
    case QKeychain::CouldNotDeleteEntry:
    case QKeychain::AccessDeniedByUser:
    case QKeychain::AccessDenied:
        break;
    }
    *error = QCoreApplication::translate("KeyringAccess", "Связка ключей системы отказала: %1").arg(job.errorString());
    return Outcome::Failed;
}
