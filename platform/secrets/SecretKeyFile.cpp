/*
 * Keeps the key of the secrets file in a small file of raw bytes. Create() draws a random key and
 * writes it; Load() reads it back and accepts it only at exactly KeySize bytes. SecretFile asks
 * Exists() to choose between the two.
 */
#include "SecretKeyFile.h"

#include "SecretFileCodec.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <openssl/rand.h>

SecretKeyFile::SecretKeyFile(const QString& path)
    : m_path(path)
{
}

bool SecretKeyFile::Exists() const
{
    return QFile::exists(m_path);
}

std::optional<QByteArray> SecretKeyFile::Load(QString* error) const
{
    const QString shown = QDir::toNativeSeparators(m_path);
    QFile file(m_path);
    // Tested apart from open() so that a lost key gets its own message.
    if (!file.exists()) {
        *error = QCoreApplication::translate("SecretKeyFile", "Ключ файла секретов %1 не найден.").arg(shown);
        return std::nullopt;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QCoreApplication::translate("SecretKeyFile", "Не удалось прочитать ключ файла секретов %1: %2")
                     .arg(shown, file.errorString());
        return std::nullopt;
    }
    // One byte more than a key tells a longer file from a whole key.
    const QByteArray key = file.read(SecretFileCodec::KeySize + 1);
    // With a 32-byte key, 31 bytes read mean a cut file and 33 a longer one; both are refused.
    if (key.size() != SecretFileCodec::KeySize) {
        *error = QCoreApplication::translate("SecretKeyFile", "Ключ файла секретов %1 повреждён.").arg(shown);
        return std::nullopt;
    }
    return key;
}

// Replaces a key already there, after which a file sealed with the old one can no longer be
// opened. Call it only when Exists() is false.
std::optional<QByteArray> SecretKeyFile::Create(QString* error) const
{
    const QString shown = QDir::toNativeSeparators(m_path);
    QByteArray key(SecretFileCodec::KeySize, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char*>(key.data()), int(key.size())) != 1) {
        *error = QCoreApplication::translate("SecretKeyFile", "Не удалось получить случайный ключ для файла секретов.");
        return std::nullopt;
    }
    QSaveFile file(m_path);
    // Unbuffered: a write cut short by a full disk must fail here, not be committed.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)
        || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) || file.write(key) != key.size()
        || !file.commit()) {
        *error = QCoreApplication::translate("SecretKeyFile", "Не удалось записать ключ файла секретов %1: %2")
                     .arg(shown, file.errorString());
        file.cancelWriting();
        return std::nullopt;
    }
    // Returned only after commit(), so nothing is enciphered with a key that failed to reach the
    // disk.
    return key;
}
