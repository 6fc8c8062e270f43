/*
 * Seals bytes into an authenticated AES-256-GCM envelope and opens it again through OpenSSL.
 * Seal() lays out header, ciphertext and tag in one buffer and enciphers straight into it. Open()
 * checks the header step by step, so that each kind of damage gets its own message, then deciphers
 * and lets the tag decide. Both must feed the same header bytes as additional data, or the tag
 * will not match.
 */
#include "SecretFileCodec.h"

#include <QCoreApplication>
#include <QtEndian>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstring>
#include <limits>
#include <memory>

namespace {

constexpr char Magic[8] = {'Q', 'X', 'S', 'E', 'C', 'R', 'E', 'T'};
constexpr int NonceSize = 12;
constexpr int TagSize = 16;
constexpr qsizetype AadSize = sizeof Magic + sizeof(quint16);
// Offsets: magic at 0, version at 8, nonce at 10, ciphertext at 22, tag in the last 16 bytes. A
// plaintext of 100 bytes gives a file of 138.
constexpr qsizetype HeaderSize = AadSize + NonceSize;

struct CipherFree
{
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using Cipher = std::unique_ptr<EVP_CIPHER_CTX, CipherFree>;

const unsigned char* Bytes(const QByteArray& data, qsizetype offset = 0)
{
    return reinterpret_cast<const unsigned char*>(data.constData()) + offset;
}

// Taken for non-const arrays: data() detaches first, so writing through the pointer leaves shared
// copies alone.
unsigned char* Bytes(QByteArray& data, qsizetype offset = 0)
{
    return reinterpret_cast<unsigned char*>(data.data()) + offset;
}

} // namespace

std::optional<QByteArray> SecretFileCodec::Seal(const QByteArray& plain, const QByteArray& key, QString* error)
{
    const QString failed = QCoreApplication::translate("SecretFileCodec", "не удалось зашифровать секреты");
    // The EVP calls take int lengths, so the whole envelope is kept within int.
    if (key.size() != KeySize || plain.size() > std::numeric_limits<int>::max() - HeaderSize - TagSize) {
        *error = failed;
        return std::nullopt;
    }
    QByteArray out(HeaderSize + plain.size() + TagSize, Qt::Uninitialized);
    std::memcpy(out.data(), Magic, sizeof Magic);
    const quint16 version = qToBigEndian(Version);
    std::memcpy(out.data() + sizeof Magic, &version, sizeof version);
    // GCM must not use a nonce twice with one key, and the key is kept between saves, so each seal
    // draws a new nonce.
    if (RAND_bytes(Bytes(out, AadSize), NonceSize) != 1) {
        *error = failed;
        return std::nullopt;
    }

    Cipher cipher(EVP_CIPHER_CTX_new());
    int written = 0;
    int finished = 0;
    // The order matters: cipher, nonce length, then key and nonce; the header with a null output,
    // which marks it as additional data; then the plaintext. The tag exists only after the final
    // call. The chain stops at the first failure, a null context included.
    const bool ok =
        cipher && EVP_EncryptInit_ex(cipher.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1
        && EVP_CIPHER_CTX_ctrl(cipher.get(), EVP_CTRL_GCM_SET_IVLEN, NonceSize, nullptr) == 1
        && EVP_EncryptInit_ex(cipher.get(), nullptr, nullptr, Bytes(key), Bytes(out, AadSize)) == 1
        && EVP_EncryptUpdate(cipher.get(), nullptr, &written, Bytes(out), int(AadSize)) == 1
        && EVP_EncryptUpdate(cipher.get(), Bytes(out, HeaderSize), &written, Bytes(plain), int(plain.size())) == 1
        && EVP_EncryptFinal_ex(cipher.get(), Bytes(out, HeaderSize + written), &finished) == 1
        && EVP_CIPHER_CTX_ctrl(cipher.get(), EVP_CTRL_GCM_GET_TAG, TagSize, Bytes(out, HeaderSize + plain.size())) == 1;
    if (!ok) {
        *error = failed;
        return std::nullopt;
    }
    return out;
}

std::optional<QByteArray> SecretFileCodec::Open(const QByteArray& file, const QByteArray& key, QString* error)
{
    // A file shorter than the magic, say 5 bytes, is reported as foreign; one of 20 bytes with the
    // right magic as cut short.
    if (file.size() < qsizetype(sizeof Magic) || std::memcmp(file.constData(), Magic, sizeof Magic) != 0) {
        *error = QCoreApplication::translate("SecretFileCodec", "это не файл секретов (неверная сигнатура)");
        return std::nullopt;
    }
    // 38 bytes is the least: an envelope around an empty plaintext.
    if (file.size() < HeaderSize + TagSize) {
        *error = QCoreApplication::translate("SecretFileCodec", "файл обрезан");
        return std::nullopt;
    }
    quint16 version;
    std::memcpy(&version, file.constData() + sizeof Magic, sizeof version);
    version = qFromBigEndian(version);
    // A newer format gets its own message; the check after it is left with older numbers, such as
    // 0.
    if (version > Version) {
        *error = QCoreApplication::translate(
                     "SecretFileCodec", "файл записан более новой версией программы (формат %1, поддерживается %2)")
                     .arg(version)
                     .arg(Version);
        return std::nullopt;
    }
    if (version != Version) {
        *error = QCoreApplication::translate("SecretFileCodec", "неизвестная версия формата %1").arg(version);
        return std::nullopt;
    }
    if (key.size() != KeySize) {
        *error = QCoreApplication::translate("SecretFileCodec", "ключ файла секретов имеет неверную длину");
        return std::nullopt;
    }

    // Not negative, thanks to the length check above.
    const qsizetype cipherSize = file.size() - HeaderSize - TagSize;
    if (cipherSize > std::numeric_limits<int>::max()) {
        *error = QCoreApplication::translate("SecretFileCodec", "файл слишком велик");
        return std::nullopt;
    }
    QByteArray plain(cipherSize, Qt::Uninitialized);
    // A copy of its own, since the control call takes a non-const pointer.
    QByteArray tag = file.right(TagSize);
    Cipher cipher(EVP_CIPHER_CTX_new());
    int written = 0;
    int finished = 0;
    // Mirrors Seal(), but the tag is set before the final call, which compares it. Until that call
    // succeeds the bytes in plain are unverified and must not leave this method.
    const bool ok =
        cipher && EVP_DecryptInit_ex(cipher.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1
        && EVP_CIPHER_CTX_ctrl(cipher.get(), EVP_CTRL_GCM_SET_IVLEN, NonceSize, nullptr) == 1
        && EVP_DecryptInit_ex(cipher.get(), nullptr, nullptr, Bytes(key), Bytes(file, AadSize)) == 1
        && EVP_DecryptUpdate(cipher.get(), nullptr, &written, Bytes(file), int(AadSize)) == 1
        && EVP_DecryptUpdate(cipher.get(), Bytes(plain), &written, Bytes(file, HeaderSize), int(cipherSize)) == 1
        && EVP_CIPHER_CTX_ctrl(cipher.get(), EVP_CTRL_GCM_SET_TAG, TagSize, Bytes(tag)) == 1
        && EVP_DecryptFinal_ex(cipher.get(), Bytes(plain, written), &finished) == 1;
    if (!ok) {
        *error = QCoreApplication::translate(
            "SecretFileCodec", "файл повреждён или не подходит к ключу (проверка подлинности не пройдена)");
        return std::nullopt;
    }
    return plain;
}
