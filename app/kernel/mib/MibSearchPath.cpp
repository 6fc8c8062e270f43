/*
 * Lists the regular files of the search folders once and answers which file an import resolves to
 * from those lists. MakeLinks mirrors the lists as symbolic links in a temporary folder, and until
 * it has run LibsmiPath and LinkOf give empty results. LinkOf and FileOf translate between a
 * file's own path and its link. Drop takes a file out of both the lists and the links, so that
 * Resolve and libsmi's search stay in step.
 */
#include "MibSearchPath.h"

#include "MibLoadPlan.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

// What libsmi appends to a module's name when it looks for its file, in its order.
const char* const Extensions[] = {"", ".my", ".smiv1", ".smiv2", ".sming", ".mib", ".txt"};

// A folder that cannot be opened counts as empty. Names are checked relative to the opened folder,
// and a dangling link fails the check like a pipe or a device does.
QList<QByteArray> RegularFiles(const QByteArray& folder)
{
    QList<QByteArray> names;
    DIR* listing = ::opendir(folder.constData());
    if (!listing)
        return names;
    const int folderFd = ::dirfd(listing);
    while (const dirent* entry = ::readdir(listing)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        struct stat info = {};
        // As libsmi sees it: links followed, readable.
        if (::fstatat(folderFd, entry->d_name, &info, 0) != 0 || !S_ISREG(info.st_mode)
            || info.st_size > MibLoadPlan::MaxFileSize || ::faccessat(folderFd, entry->d_name, R_OK, 0) != 0) {
            continue;
        }
        names.append(name);
    }
    ::closedir(listing);
    return names;
}

// Changes only A to Z, whatever the locale; other bytes stay as they are.
QByteArray LowerAscii(QByteArray text)
{
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

} // namespace

MibSearchPath::MibSearchPath(const QStringList& folders)
{
    // Folders are compared by their exact bytes, so "/mibs" and "/mibs/" count as two.
    QList<QByteArray> seen;
    for (const QString& folder : folders) {
        const QByteArray path = QFile::encodeName(folder);
        if (path.isEmpty() || seen.contains(path))
            continue;
        seen.append(path);
        Folder listed;
        listed.path = path;
        listed.names = RegularFiles(path);
        // Each position points into `names`, so entries of that list must never be removed or
        // moved, only emptied.
        for (qsizetype i = 0; i < listed.names.size(); ++i)
            listed.positions.insert(listed.names.at(i), i);
        m_folders.append(listed);
    }
}

// The folder weighs most, then the spelling, then the extension: for "IF-MIB", "IF-MIB.txt" wins
// over "if-mib" in the same folder, and either wins over "IF-MIB" in a later folder.
QByteArray MibSearchPath::Resolve(const QString& module) const
{
    const QByteArray name = module.toLatin1();
    const QByteArray lower = LowerAscii(name);
    for (const Folder& folder : m_folders) {
        for (const QByteArray& spelling : {name, lower}) {
            for (const char* extension : Extensions) {
                const QByteArray candidate = spelling + extension;
                if (folder.positions.contains(candidate))
                    return folder.path + '/' + candidate;
            }
        }
    }
    return QByteArray();
}

bool MibSearchPath::MakeLinks()
{
    // Named after the process, so that a later one knows whether its maker still runs.
    auto links =
        std::make_shared<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/quaxel-mibs-%1-XXXXXX").arg(::getpid()));
    if (!links->isValid())
        return false;
    const QByteArray root = QFile::encodeName(links->path());
    for (qsizetype i = 0; i < m_folders.size(); ++i) {
        Folder& folder = m_folders[i];
        // Sub-folders are named by position, so searched folders with the same last name cannot
        // clash: the second one becomes "/1" below the root.
        folder.linked = root + '/' + QByteArray::number(i);
        if (::mkdir(folder.linked.constData(), 0700) != 0)
            return false;
        for (const QByteArray& name : std::as_const(folder.names)) {
            // Emptied by Drop before the links were made.
            if (name.isEmpty())
                continue;
            const QByteArray target = folder.path + '/' + name;
            if (::symlink(target.constData(), (folder.linked + '/' + name).constData()) != 0)
                return false;
        }
    }
    // Keeps the temporary folder alive; it is deleted with the last copy of this object that
    // shares it. On the failing returns above, the local pointer deletes it at once.
    m_links = links;
    return true;
}

QByteArray MibSearchPath::LibsmiPath() const
{
    QByteArray path;
    for (const Folder& folder : m_folders) {
        if (folder.linked.isEmpty())
            continue;
        if (!path.isEmpty())
            path += ':';
        path += folder.linked;
    }
    return path;
}

// Matches only a path spelled as the folder was given plus "/" and a listed name. `name` is set
// even when -1 is returned. A path without a slash finds nothing, as no listed folder has an empty
// path.
qsizetype MibSearchPath::FolderOf(const QByteArray& path, QByteArray* name) const
{
    const qsizetype slash = path.lastIndexOf('/');
    const QByteArray folderPath = slash < 0 ? QByteArray() : path.left(slash);
    *name = path.mid(slash + 1);
    for (qsizetype i = 0; i < m_folders.size(); ++i) {
        if (m_folders.at(i).path == folderPath && m_folders.at(i).positions.contains(*name))
            return i;
    }
    return -1;
}

QByteArray MibSearchPath::LinkOf(const QByteArray& path) const
{
    QByteArray name;
    const qsizetype folder = FolderOf(path, &name);
    return folder >= 0 && !m_folders.at(folder).linked.isEmpty() ? m_folders.at(folder).linked + '/' + name
                                                                 : QByteArray();
}

// Swaps the folder and keeps the rest from the slash on: "/1/IF-MIB" below the root becomes the
// second folder's path plus "/IF-MIB".
QByteArray MibSearchPath::FileOf(const QByteArray& path) const
{
    const qsizetype slash = path.lastIndexOf('/');
    const QByteArray folderPath = path.left(qMax<qsizetype>(slash, 0));
    for (const Folder& folder : m_folders) {
        if (!folder.linked.isEmpty() && folder.linked == folderPath)
            return folder.path + path.mid(slash);
    }
    return path;
}

// Works before and after MakeLinks. A second call for the same file does nothing, because its
// position is gone by then.
void MibSearchPath::Drop(const QByteArray& path)
{
    QByteArray name;
    const qsizetype index = FolderOf(path, &name);
    if (index < 0)
        return;
    Folder& folder = m_folders[index];
    // Removes the link only; the file it points to stays.
    if (!folder.linked.isEmpty())
        ::unlink((folder.linked + '/' + name).constData());
    // The name is emptied in place so that the other files' positions stay right. Resolve then
    // goes on to the next candidate.
    folder.names[folder.positions.take(name)].clear();
}

void MibSearchPath::RemoveLeftovers()
{
    const QDir temp(QDir::tempPath());
    for (const QString& name : temp.entryList({QStringLiteral("quaxel-mibs-*-*")}, QDir::Dirs | QDir::NoSymLinks)) {
        bool number = false;
        // The third part of the name is the maker's process id: "quaxel-mibs-1234-Ab12Cd" gives
        // 1234. Zero and negative values are skipped below, since kill would take them for process
        // groups.
        const qint64 pid = name.section(u'-', 2, 2).toLongLong(&number);
        const QByteArray path = QFile::encodeName(temp.filePath(name));
        struct stat info = {};
        // Only folders of this user whose maker is gone; a process of another user shows
        // as running.
        if (!number || pid <= 0 || ::lstat(path.constData(), &info) != 0 || info.st_uid != ::getuid())
            continue;
        // Signal 0 only asks whether the process exists. If its id has since gone to another
        // process, the folder stays until that one ends too.
        if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
            QDir(temp.filePath(name)).removeRecursively();
    }
}
