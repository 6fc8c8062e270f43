#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QStringList>

#include <memory>

class QTemporaryDir;

// The folders libsmi searches for an imported module, shown to it as a folder of its
// own: one sub-folder per searched folder, holding a link to each regular file of a size
// a MIB can have. libsmi opens what it finds with a blocking open, so a named pipe or a
// device among the files would hold a load up; through the links it never sees them.
// Files that must not be loaded (refused, or left out by the check) lose their link.
class MibSearchPath
{
public:
    // Lists the folders, in order; empty texts and repeated folders are dropped.
    explicit MibSearchPath(const QStringList& folders);

    // The file libsmi would load for an import of the module: the first folder that has
    // the name with one of libsmi's extensions, then the name in lower case; empty when
    // none has.
    QByteArray Resolve(const QString& module) const;
    // Makes the linked folders; false when they cannot be made (libsmi then gets no
    // search path at all rather than one that could block).
    bool MakeLinks();
    // libsmi's search path: the linked folders joined by ":".
    QByteArray LibsmiPath() const;
    // The link through which libsmi would find the file, if it has one.
    QByteArray LinkOf(const QByteArray& path) const;
    // The file a link found by libsmi stands for; other paths are given back unchanged.
    QByteArray FileOf(const QByteArray& path) const;
    void Drop(const QByteArray& path);
    // Removes the linked folders that loads of processes no longer running left behind.
    static void RemoveLeftovers();

private:
    struct Folder
    {
        QByteArray path;
        // Regular files by name, in the order the folder lists them.
        QList<QByteArray> names;
        QHash<QByteArray, qsizetype> positions;
        QByteArray linked;
    };

    // The listed folder that holds the file, or -1; `name` receives the file's name.
    qsizetype FolderOf(const QByteArray& path, QByteArray* name) const;

    QList<Folder> m_folders;
    std::shared_ptr<QTemporaryDir> m_links;
};
