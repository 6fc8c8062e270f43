/*
 * Checks Ed25519 signatures of update files with OpenSSL. Statement builds the signed text, Decode
 * turns the base64 signature into raw bytes, and Verify checks the one against the other under a
 * raw public key. Failures come back as an empty array or as false, so the empty result of Decode
 * fails the size check in Verify.
 */
#include "UpdateSignature.h"

#include <openssl/evp.h>

#include <memory>

namespace {

// Lets unique_ptr free both OpenSSL types, on the early returns too.
struct OpenSslFree
{
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

} // namespace

QByteArray UpdateSignature::Statement(const QString& name, const QString& version, qint64 size,
                                      const QByteArray& sha256)
{
    // Signer and verifier must build the same bytes: another label, order or line break makes
    // existing signatures fail. The single arg call leaves a "%1" inside name or version
    // unexpanded.
    return QStringLiteral("quaxel-update 1\nname=%1\nversion=%2\nsize=%3\nsha256=%4\n")
        .arg(name, version, QString::number(size), QString::fromLatin1(sha256.toHex()))
        .toUtf8();
}

QByteArray UpdateSignature::Decode(const QString& text)
{
    const QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // The round trip admits one spelling only: 64 bytes give 88 characters ending in "==", so text
    // without that padding is refused.
    if (!decoded || decoded.decoded.size() != SignatureSize || text.toLatin1() != decoded.decoded.toBase64())
        return QByteArray();
    return decoded.decoded;
}

bool UpdateSignature::Verify(const QByteArray& publicKey, const QByteArray& statement, const QByteArray& signature)
{
    if (publicKey.size() != PublicKeySize || signature.size() != SignatureSize)
        return false;
    const std::unique_ptr<EVP_PKEY, OpenSslFree> key(EVP_PKEY_new_raw_public_key(
        EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(publicKey.constData()),
        size_t(publicKey.size())));
    const std::unique_ptr<EVP_MD_CTX, OpenSslFree> context(EVP_MD_CTX_new());
    // Ed25519 hashes the message itself, so the digest type stays null and the statement goes in
    // whole, in one call.
    if (!key || !context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    // Only 1 means a match; errors may be negative, which a plain test for non-zero would take as
    // success.
    return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.constData()),
                            size_t(signature.size()), reinterpret_cast<const unsigned char*>(statement.constData()),
                            size_t(statement.size()))
           == 1;
}
