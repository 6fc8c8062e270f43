#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The fallback file's envelope: magic, format version, a fresh nonce, then the
// AES-256-GCM ciphertext and its tag. The magic and version are authenticated too,
// so a file cannot be passed off as another version.
class SecretFileCodec
{
public:
    static constexpr int KeySize = 32;
    static constexpr quint16 Version = 1;

    // std::nullopt with *error set when the cipher could not run.
    static std::optional<QByteArray> Seal(const QByteArray& plain, const QByteArray& key, QString* error);
    // The deciphered bytes, or std::nullopt with *error saying what is wrong with the file.
    static std::optional<QByteArray> Open(const QByteArray& file, const QByteArray& key, QString* error);
};
