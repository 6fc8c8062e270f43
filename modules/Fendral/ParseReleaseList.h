#pragma once

#include "FileEntry.h"

#include <QList>

class QByteArray;
class QString;

// Reads the release list received from the server: keeps it as downloadFolder + "/patches.ini"
// and chooses what to download for the current version. True with an empty list when
// nothing newer is offered, true with one entry (the full release or a smaller patch to
// it), false when the list cannot be kept or is not usable: no release version, or a
// chosen file with an unusable name or without a well-formed signature. The list is read
// as plain text; of its patch entries at most MaxPatchEntries are looked at.
constexpr int MaxPatchEntries = 256;

bool ParseReleaseList(const QByteArray& bytes, const QString& downloadFolder, const QString& currentVersion,
                      QList<FileEntry>* list);
