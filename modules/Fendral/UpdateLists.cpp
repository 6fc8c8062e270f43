/*
 * Loads the three path lists of an unpacked patch and refuses them as a whole when one line or
 * named file is unfit. ReadPaths checks the form of the lines, then IsFileInside checks on disk
 * what the archive has to supply. The paths later go into scripts that delete and overwrite files,
 * so a half-accepted set is never returned.
 */
#include "UpdateLists.h"

#include "ReadListFile.h"

#include <QDir>
#include <QFileInfo>
#include <QString>

namespace {

// Non-empty lines, each a plain path; nothing when one is not.
std::optional<QStringList> ReadPaths(const QString& path)
{
    QStringList paths;
    for (const QString& line : ReadListFile(path)) {
        if (line.isEmpty())
            continue;
        if (!UpdateLists::IsPlainPath(line))
            return std::nullopt;
        paths.append(line);
    }
    return paths;
}

// A regular file that really lies inside the unpacked archive, not reached through a link.
bool IsFileInside(const QString& unpacked, const QString& path)
{
    const QFileInfo info(unpacked + path);
    // Resolving both sides reveals a linked folder on the way: if "/bin" is a link to another
    // place, "/bin/a" no longer resolves to root + "/bin/a". An empty root would leave only path
    // to compare with, so it is refused.
    const QString root = QFileInfo(unpacked).canonicalFilePath();
    return info.isFile() && !info.isSymLink() && !root.isEmpty() && info.canonicalFilePath() == root + path;
}

} // namespace

std::optional<UpdateLists> UpdateLists::Load(const QString& unpacked)
{
    const std::optional<QStringList> deletes = ReadPaths(unpacked + QStringLiteral("/deletelist"));
    const std::optional<QStringList> adds = ReadPaths(unpacked + QStringLiteral("/addlist"));
    const std::optional<QStringList> patches = ReadPaths(unpacked + QStringLiteral("/patchlist"));
    // An empty list passes; only a list with an unfit line has no value here.
    if (!deletes || !adds || !patches)
        return std::nullopt;
    for (const QString& path : *adds) {
        if (!IsFileInside(unpacked, path))
            return std::nullopt;
    }
    for (const QString& path : *patches) {
        // The list names the installed file, so "/bin/a" needs "/bin/a.patch" in the archive.
        // Paths to delete need no file there and are not looked up.
        if (!IsFileInside(unpacked, path + QStringLiteral(".patch")))
            return std::nullopt;
    }
    return UpdateLists{*deletes, *adds, *patches};
}

bool UpdateLists::IsPlainPath(const QString& line)
{
    if (!line.startsWith(QLatin1Char('/')))
        return false;
    for (const QChar c : line) {
        if (c.category() == QChar::Other_Control || c == QChar::ReplacementCharacter)
            return false;
    }
    // "/a//b", "/a/" and "/" each give an empty segment and are refused.
    const QStringList segments = line.mid(1).split(QLatin1Char('/'));
    for (const QString& segment : segments) {
        if (segment.isEmpty() || segment == QLatin1String(".") || segment == QLatin1String(".."))
            return false;
    }
    return true;
}
