#pragma once

#include <QByteArray>
#include <QString>

// Signatures of update files: Ed25519 over a short statement that binds the file's name,
// the release version it leads to, its size and its SHA-256, so that neither an altered
// file nor an older release can pass for the offered one.
class UpdateSignature
{
public:
    static constexpr int PublicKeySize = 32;
    static constexpr int SignatureSize = 64;

    // The UTF-8 text that is signed; sha256 is the raw digest.
    static QByteArray Statement(const QString& name, const QString& version, qint64 size, const QByteArray& sha256);
    // The raw signature from its base64 text; empty unless it is exactly one signature.
    static QByteArray Decode(const QString& text);
    // True when signature is publicKey's signature of statement (raw key and signature).
    static bool Verify(const QByteArray& publicKey, const QByteArray& statement, const QByteArray& signature);
};
