#pragma once

#include "MibFileStatus.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

// What a MIB load's outcome depends on, in a few bytes: the folders and files as given,
// the check's limit, and the identity, size and modification time of every file read
// (the given ones and those the search path gave) and of every folder searched, whose
// own time changes when a file is added, removed or renamed in it. Two equal prints mean
// a load would give what the earlier one gave.
class MibSetFingerprint
{
public:
    // `statuses`: those of the load. Empty when a file or folder was modified at or
    // after `sinceMs` (milliseconds since the epoch; none when negative), or shortly
    // before: what the load read may not be what is there now.
    static QByteArray Of(const QStringList& searchFolders, const QStringList& folders, const QStringList& files,
                         int stepLimitMs, const QList<MibFileStatus>& statuses, qint64 sinceMs = -1);
};
