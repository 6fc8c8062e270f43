#include "MibLoadPlan.h"

#include "MibFileHeader.h"

#include <QFile>
#include <QHash>
#include <queue>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace {

// libsmi separates the folders of its search path with this character.
constexpr char PathSeparator = ':';

// The file's text, or the reason it is not read. Opened without blocking, so that a
// named pipe or a device given as a file cannot hold the load up.
bool ReadRegularFile(const QByteArray& path, QByteArray* text, QString* reason)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *reason = MibLoadPlan::tr("файл не открывается: %1").arg(QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    struct stat info = {};
    bool ok = ::fstat(fd, &info) == 0;
    if (ok && !S_ISREG(info.st_mode)) {
        *reason = MibLoadPlan::tr("это не обычный файл");
        ok = false;
    } else if (ok && info.st_size > MibLoadPlan::MaxFileSize) {
        *reason = MibLoadPlan::tr("файл больше %1 МБ").arg(MibLoadPlan::MaxFileSize / (1024 * 1024));
        ok = false;
    }
    if (ok) {
        QFile file;
        ok = file.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle);
        if (ok)
            *text = file.read(MibLoadPlan::MaxFileSize + 1);
        if (!ok || text->size() > MibLoadPlan::MaxFileSize) {
            *reason = MibLoadPlan::tr("файл не читается");
            ok = false;
        }
    }
    ::close(fd);
    return ok;
}

} // namespace

MibLoadPlan MibLoadPlan::Make(const QStringList& searchFolders, const QStringList& folders, const QStringList& files)
{
    MibLoadPlan plan;
    for (const QString& folder : searchFolders + folders)
        plan.AddPathFolder(folder);
    for (const QString& file : files) {
        const qsizetype slash = file.lastIndexOf(u'/');
        plan.AddPathFolder(slash < 0 ? file : file.left(slash));
    }

    QList<Entry> candidates;
    for (int i = 0; i < files.size(); ++i) {
        Entry entry;
        entry.fileIndex = i;
        plan.statuses.append(Examine(files.at(i), &entry));
        if (plan.statuses.last().state == MibFileStatus::Pending)
            candidates.append(entry);
    }
    plan.Order(candidates);
    return plan;
}

QString MibLoadPlan::Refusal(const QString& file)
{
    Entry entry;
    return Examine(file, &entry).detail;
}

MibFileStatus MibLoadPlan::Examine(const QString& file, Entry* entry)
{
    MibFileStatus status;
    status.file = file;
    entry->path = QFile::encodeName(file);
    QByteArray text;
    QString reason;
    if (!QFile::exists(file)) {
        status.state = MibFileStatus::Missing;
        status.detail = tr("файла нет");
    } else if (!ReadRegularFile(entry->path, &text, &reason)) {
        status.state = MibFileStatus::Refused;
        status.detail = reason;
    } else if (text.contains('\0')) {
        // libsmi's scanner slows down without bound on runs of NUL bytes.
        status.state = MibFileStatus::Refused;
        status.detail = tr("в файле есть нулевые байты: это не текст MIB-модуля");
    } else {
        const MibFileHeader header = MibFileHeader::Parse(text);
        if (header.modules.isEmpty()) {
            status.state = MibFileStatus::Refused;
            status.detail = tr("в файле нет MIB-модуля");
        }
        entry->modules = header.modules;
        entry->imports = header.imports;
    }
    return status;
}

void MibLoadPlan::AddPathFolder(const QString& folder)
{
    // Empty parts and folders the separator would split are of no use to libsmi.
    if (folder.isEmpty() || folder.contains(QLatin1Char(PathSeparator)) || m_pathFolders.contains(folder))
        return;
    m_pathFolders.append(folder);
    if (!libsmiPath.isEmpty())
        libsmiPath += PathSeparator;
    libsmiPath += QFile::encodeName(folder);
}

void MibLoadPlan::Order(QList<Entry> candidates)
{
    // The first given file that defines a module provides it.
    QHash<QString, int> provider;
    for (int i = 0; i < candidates.size(); ++i) {
        for (const QString& module : std::as_const(candidates.at(i).modules))
            provider.insert(module, provider.value(module, i));
    }
    QList<QList<int>> dependents(candidates.size());
    QList<int> waitingFor(candidates.size(), 0);
    for (int i = 0; i < candidates.size(); ++i) {
        QList<int> seen;
        for (const QString& module : std::as_const(candidates.at(i).imports)) {
            const int from = provider.value(module, -1);
            if (from < 0 || from == i || seen.contains(from))
                continue;
            seen.append(from);
            dependents[from].append(i);
            ++waitingFor[i];
        }
    }

    // Ready files go in the given order; a cycle of imports is broken at its file that
    // comes first in that order.
    std::priority_queue<int, std::vector<int>, std::greater<>> ready;
    for (int i = 0; i < candidates.size(); ++i) {
        if (waitingFor.at(i) == 0)
            ready.push(i);
    }
    QList<bool> placed(candidates.size(), false);
    int nextUnplaced = 0;
    while (entries.size() < candidates.size()) {
        int current = -1;
        while (!ready.empty() && current < 0) {
            current = ready.top();
            ready.pop();
            if (placed.at(current))
                current = -1;
        }
        if (current < 0) {
            while (placed.at(nextUnplaced))
                ++nextUnplaced;
            current = nextUnplaced;
        }
        placed[current] = true;
        entries.append(candidates.at(current));
        for (int dependent : std::as_const(dependents.at(current))) {
            if (--waitingFor[dependent] == 0 && !placed.at(dependent))
                ready.push(dependent);
        }
    }
}
