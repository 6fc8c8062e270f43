#pragma once

#include <QStringList>

#include <optional>

class QString;

// The lists of an unpacked patch archive: files to delete, to add and to patch, each a
// path below the program folder written as "/folder/file".
struct UpdateLists
{
    QStringList deletes;
    QStringList adds;
    QStringList patches;

    // Reads "deletelist", "addlist" and "patchlist" of the unpacked archive (a missing
    // list is empty, empty lines are skipped). Nothing when a line is not a plain path
    // below the program folder, or a file to add or a patch it names is not a regular
    // file inside the archive.
    static std::optional<UpdateLists> Load(const QString& unpacked);

    // "/" followed by segments that are neither empty, "." nor "..", with no control
    // character and nothing that failed to decode.
    static bool IsPlainPath(const QString& line);
};
