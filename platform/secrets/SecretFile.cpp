/*
 * Reads and rewrites the enciphered secrets file. Load() fetches the key, deciphers the bytes with
 * SecretFileCodec and parses them into SecretEntries; Save() goes the opposite way. Update() wraps
 * both in a lock file, so that a change starts from what another process last wrote. Any failure
 * on the way leaves the existing secrets file in place.
 */
#include "SecretFile.h"

#include "SecretFileCodec.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QSaveFile>

namespace {

const QString FileName = QStringLiteral("Quaxel-secrets.dat");
const QString KeyFileName = QStringLiteral("Quaxel-secrets.key");
const QString LockFileName = QStringLiteral("Quaxel-secrets.lock");
// Far above any real set of passwords; a larger file is not ours.
constexpr qint64 MaxFileSize = 16 * 1024 * 1024;
constexpr int LockWaitMs = 10000;

} // namespace

SecretFile::SecretFile(const QString& folder)
    : m_folder(folder)
    , m_path(QDir(folder).filePath(FileName))
    , m_key(QDir(folder).filePath(KeyFileName))
{
}

QString SecretFile::Location() const
{
    return m_path;
}

bool SecretFile::Exists() const
{
    return QFile::exists(m_path);
}

std::optional<SecretEntries> SecretFile::Load(QString* error) const
{
    // No file is a normal start and gives an empty list; a file whose key is gone is an error,
    // reported by m_key.Load().
    if (!Exists())
        return SecretEntries();
    const QString shown = QDir::toNativeSeparators(m_path);
    const std::optional<QByteArray> key = m_key.Load(error);
    if (!key)
        return std::nullopt;
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QCoreApplication::translate("SecretFile", "Не удалось прочитать файл секретов %1: %2")
                     .arg(shown, file.errorString());
        return std::nullopt;
    }
    // Checked before readAll() takes the contents into memory.
    if (file.size() > MaxFileSize) {
        *error =
            QCoreApplication::translate("SecretFile", "Файл секретов %1 повреждён: файл слишком велик.").arg(shown);
        return std::nullopt;
    }
    QString reason;
    const std::optional<QByteArray> plain = SecretFileCodec::Open(file.readAll(), *key, &reason);
    if (!plain) {
        *error = QCoreApplication::translate("SecretFile", "Файл секретов %1 повреждён: %2.").arg(shown, reason);
        return std::nullopt;
    }
    std::optional<SecretEntries> entries = SecretEntries::Parse(*plain, &reason);
    if (!entries)
        *error = QCoreApplication::translate("SecretFile", "Файл секретов %1 повреждён: %2.").arg(shown, reason);
    return entries;
}

bool SecretFile::Update(const std::function<bool(SecretEntries&)>& change, bool* created, QString* error) const
{
    *created = false;
    // The folder comes first because the lock file lies in it.
    if (!QDir().mkpath(m_folder)) {
        *error = QCoreApplication::translate("SecretFile", "Не удалось создать папку %1.")
                     .arg(QDir::toNativeSeparators(m_folder));
        return false;
    }
    // Released by its destructor on every return below. Load() called on its own takes no lock:
    // Save() replaces the file in one step, so a reader meets either the old or the new one.
    QLockFile lock(QDir(m_folder).filePath(LockFileName));
    if (!lock.tryLock(LockWaitMs)) {
        *error = QCoreApplication::translate("SecretFile", "Файл секретов %1 занят другой программой.")
                     .arg(QDir::toNativeSeparators(m_path));
        return false;
    }
    // Asked under the lock and before Save(), after which the file would exist in any case.
    const bool existed = Exists();
    std::optional<SecretEntries> entries = Load(error);
    if (!entries)
        return false;
    // Declining to change anything is a success: nothing is written and *created stays false.
    if (!change(*entries))
        return true;
    if (!Save(*entries, error))
        return false;
    *created = !existed;
    return true;
}

bool SecretFile::Save(const SecretEntries& entries, QString* error) const
{
    const QString shown = QDir::toNativeSeparators(m_path);
    // Load() has refused a file without its key, so a missing key means a first file.
    const std::optional<QByteArray> key = m_key.Exists() ? m_key.Load(error) : m_key.Create(error);
    // A new key is on disk before the file it enciphers. Should the write below fail, the key
    // stays and the next Save() loads it instead of making another.
    if (!key)
        return false;

    QString reason;
    const std::optional<QByteArray> sealed = SecretFileCodec::Seal(entries.Serialize(), *key, &reason);
    if (!sealed) {
        *error =
            QCoreApplication::translate("SecretFile", "Не удалось записать файл секретов %1: %2.").arg(shown, reason);
        return false;
    }
    // The bytes go to a temporary file that takes the place of m_path only in commit().
    QSaveFile file(m_path);
    // Unbuffered: a write cut short by a full disk must fail here, not be committed.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)
        || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || file.write(*sealed) != sealed->size() || !file.commit()) {
        *error = QCoreApplication::translate("SecretFile", "Не удалось записать файл секретов %1: %2")
                     .arg(shown, file.errorString());
        // Drops the temporary file; the former secrets file, if there was one, is untouched.
        file.cancelWriting();
        return false;
    }
    return true;
}
