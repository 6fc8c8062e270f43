#pragma once

#include "FileEntry.h"

#include <QByteArray>
#include <QCoreApplication>

class QString;

// The check of a downloaded update file before anything in it is unpacked or run.
class UpdateFileCheck
{
    Q_DECLARE_TR_FUNCTIONS(UpdateFileCheck)

public:
    enum class Result
    {
        Good,
        WrongSize,    // not the size the release list gives (or unreadable)
        BadSignature, // the signature does not cover this file, version and size
    };

    // path: the downloaded file; entry: its release list entry; publicKey: raw Ed25519 key,
    // empty when the build has none (then nothing passes).
    static Result Check(const QString& path, const FileEntry& entry, const QByteArray& publicKey);
    // The same for a file of size bytes whose SHA-256 digest is sha256.
    static Result Check(qint64 size, const QByteArray& sha256, const FileEntry& entry, const QByteArray& publicKey);
    // What the operator is told about a file that failed; fileName: without its folder.
    static QString FailureText(Result result, const QString& fileName);
};
