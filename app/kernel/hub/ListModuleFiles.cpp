/*
 * Walks a folder tree depth first, gathers every file it meets and afterwards drops those without
 * the library suffix. A folder that does not exist gives an empty list.
 */
#include "ListModuleFiles.h"

#include "ProgramFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace {

// Shared libraries on this platform; the comparison is case-sensitive.
const QLatin1String kLibrarySuffix(".so");

void ScanFolder(QString path, QStringList* out, QSet<QString>* visited)
{
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    // A folder reached twice (a symbolic link back up the tree) is scanned once.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    // The canonical path is empty when the folder does not exist.
    if (canonical.isEmpty() || visited->contains(canonical))
        return;
    visited->insert(canonical);

    const QFileInfoList entries = QDir(path).entryInfoList();
    for (const QFileInfo& entry : entries) {
        if (entry.isDir()) {
            // Following ".." would climb out of the requested folder and scan its parent.
            if (entry.fileName() != QLatin1String(".") && entry.fileName() != QLatin1String(".."))
                ScanFolder(path + QLatin1Char('/') + entry.fileName(), out, visited);
        } else {
            out->append(entry.absoluteFilePath());
        }
    }
}

} // namespace

void ListModuleFiles(const QString& folder, QStringList* out)
{
    out->clear();
    QSet<QString> visited;
    ScanFolder(ProgramFolder::FilePath(folder), out, &visited);
    // Runs backwards so that a removal does not shift entries still to be checked. "a.so" stays,
    // "a.SO" and "a.so.1" go.
    for (qsizetype i = out->size() - 1; i >= 0; --i) {
        if (!out->at(i).endsWith(kLibrarySuffix, Qt::CaseSensitive))
            out->removeAt(i);
    }
}
