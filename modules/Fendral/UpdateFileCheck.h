#pragma once

#include "FileEntry.h"

#include <QByteArray>

class QString;

// The check of a downloaded update file before anything in it is unpacked or run.
class UpdateFileCheck
{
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
};
