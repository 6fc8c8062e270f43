#pragma once

#include "MibFileStatus.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QStringList>

// What one MIB load hands to libsmi, worked out before the library is touched: the
// search path, and the files that pass the checks of their own text, in import order.
class MibLoadPlan
{
    Q_DECLARE_TR_FUNCTIONS(MibLoadPlan)

public:
    // Larger files are refused: the largest MIB modules in use are far below this.
    static constexpr qint64 MaxFileSize = 4 * 1024 * 1024;

    struct Entry
    {
        // Position in the given file list.
        int fileIndex = 0;
        // The path as the file system has it.
        QByteArray path;
        QStringList modules;
        QStringList imports;
    };

    static MibLoadPlan Make(const QStringList& searchFolders, const QStringList& folders, const QStringList& files);
    // Why the file would not be handed to libsmi; empty when it would.
    static QString Refusal(const QString& file);

    // libsmi's search path: the given folders and the folders of the files, as bytes
    // joined by ":"; a folder whose path holds ":" cannot be part of it.
    QByteArray libsmiPath;
    // The files libsmi is given, in load order: a file after every given file that
    // defines a module it imports, the given order otherwise.
    QList<Entry> entries;
    // One per given file, in the given order; missing and refused files are final here.
    QList<MibFileStatus> statuses;

private:
    // Reads the file; the status stays Pending when the entry is to be loaded.
    static MibFileStatus Examine(const QString& file, Entry* entry);
    void AddPathFolder(const QString& folder);
    void Order(QList<Entry> candidates);

    QStringList m_pathFolders;
};
