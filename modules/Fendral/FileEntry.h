#pragma once

#include <QByteArray>
#include <QString>

// One file of the download list.
struct FileEntry
{
    // Relative to the product's folder on the server ("../Windows_exe/" for a release).
    QString name;
    // Bytes, as the release list gives them; the download may not exceed it.
    int size = 0;
    // The release version the file leads to; its signature covers it.
    QString version;
    // Ed25519 signature over the file's statement (see UpdateSignature).
    QByteArray signature;
};
