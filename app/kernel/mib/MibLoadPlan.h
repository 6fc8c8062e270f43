#pragma once

#include "MibFileStatus.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QStringList>

#include <functional>
#include <memory>

class MibSearchPath;

// What one MIB load hands to libsmi, worked out before the library is touched: the
// search path, and the files that pass the checks of their own text, in import order,
// together with the files of the search path that they import. libsmi reads a module it
// has not loaded yet inside the load of its importer, and beyond 30 nested reads it
// corrupts its memory; loaded in import order, no module waits for another.
class MibLoadPlan
{
    Q_DECLARE_TR_FUNCTIONS(MibLoadPlan)

public:
    // Larger files are refused: the largest MIB modules in use are far below this.
    static constexpr qint64 MaxFileSize = 4 * 1024 * 1024;
    // The deepest libsmi may nest the loads of modules that import each other in a
    // cycle; its own limit is 30.
    static constexpr int MaxNesting = 28;

    struct Entry
    {
        // Position in the statuses.
        int fileIndex = 0;
        // The path as the file system has it.
        QByteArray path;
        QStringList modules;
        QStringList imports;
        QByteArrayList definitions;
        // The link through which libsmi's search finds the file; empty when it has none.
        QByteArray link;
        // SHA-256 of the text read.
        QByteArray digest;
    };

    // Told the number of files read so far and in all; a false answer stops the reading.
    using Progress = std::function<bool(int done, int total)>;

    static MibLoadPlan Make(const QStringList& searchFolders, const QStringList& folders, const QStringList& files,
                            const Progress& progress = {});
    // Why the file would not be handed to libsmi; empty when it would.
    static QString Refusal(const QString& file);
    // For each entry, the entries whose modules it imports: the first entry that
    // defines a module provides it.
    static QList<QList<int>> ImportedEntries(const QList<Entry>& entries);

    // libsmi's search path: folders of links to the searched folders' files, joined by ":".
    QByteArray libsmiPath;
    // The files libsmi is given, in load order: a file after every given file that
    // defines a module it imports, the given order otherwise.
    QList<Entry> entries;
    // One per given file, in the given order, then one per file of the search path that
    // the given ones import; missing and refused files are final here.
    QList<MibFileStatus> statuses;
    // Keeps the linked folders while the plan is in use.
    std::shared_ptr<MibSearchPath> searchPath;

private:
    // Reads the file; the status stays Pending when the entry is to be loaded.
    static MibFileStatus Examine(const QString& file, Entry* entry);
    void Order(QList<Entry> candidates);
    // Each module's position in files of the first file that defines it.
    static QHash<QString, int> Providers(const QList<Entry>& files);
    // Refuses the first file in load order whose load would nest libsmi's reads too deep
    // and gives its position; -1 when there is none.
    int DeepestNesting();
};
