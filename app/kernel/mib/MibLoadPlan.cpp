/*
 * Turns the given files and folders into a plan that libsmi can load in import order. Each file's
 * text is checked and parsed for its modules and imports, files of the search path that the
 * imports need are added in turn, and the result is sorted so that an importer follows its
 * providers where no cycle prevents it. Files that would nest too deep are then refused one at a
 * time, with a new sort after each. Links for libsmi's search are made last, once the set is
 * final. An entry's fileIndex ties it to its status throughout, while its position in the entries
 * changes with each sort.
 */
#include "MibLoadPlan.h"

#include "MibFileHeader.h"
#include "MibLogging.h"
#include "MibSearchPath.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <queue>

#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace {

// The file's text, or the reason it is not read. Opened without blocking, so that a
// named pipe or a device given as a file cannot hold the load up.
bool ReadRegularFile(const QByteArray& path, QByteArray* text, QString* reason)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *reason = MibLoadPlan::tr("файл не открывается: %1").arg(QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    // The checks look at the open descriptor, not at the path again, so they concern the same file
    // that is read below even if the path is replaced meanwhile.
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
        // QFile only borrows the descriptor: with DontCloseHandle it stays open when the object
        // goes, and the single close below serves every outcome.
        QFile file;
        ok = file.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle);
        if (ok)
            *text = file.read(MibLoadPlan::MaxFileSize + 1);
        // One byte more than the limit was asked for, so a file that has grown past it since fstat
        // shows as too long and is not taken cut short.
        if (!ok || text->size() > MibLoadPlan::MaxFileSize) {
            *reason = MibLoadPlan::tr("файл не читается");
            ok = false;
        }
    }
    ::close(fd);
    return ok;
}

// SHA-256 of the text. OpenSSL's uses the processor's SHA instructions where there are
// some: Qt's own takes several per cent of a large load.
QByteArray Digest(const QByteArray& text)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    // When OpenSSL fails, Qt computes the same SHA-256, so the digest of a text does not depend on
    // which of the two made it.
    if (EVP_Digest(text.constData(), static_cast<size_t>(text.size()), digest, &size, EVP_sha256(), nullptr) != 1)
        return QCryptographicHash::hash(text, QCryptographicHash::Sha256);
    return QByteArray(reinterpret_cast<const char*>(digest), static_cast<qsizetype>(size));
}

} // namespace

// Reads the given files first, then follows their imports through the search path, orders what
// passed and makes the links. When progress answers false, the plan comes back with statuses only:
// no entries, no libsmi path and no search path object.
MibLoadPlan MibLoadPlan::Make(const QStringList& searchFolders, const QStringList& folders, const QStringList& files,
                              const Progress& progress)
{
    MibLoadPlan plan;
    QStringList pathFolders = searchFolders + folders;
    for (const QString& file : files) {
        const qsizetype slash = file.lastIndexOf(u'/');
        pathFolders.append(slash < 0 ? file : file.left(slash));
    }
    auto search = std::make_shared<MibSearchPath>(pathFolders);

    QList<Entry> candidates;
    // The first file that defines a module provides it; -1 when no file does.
    QHash<QString, int> provider;
    QSet<QByteArray> examined;
    QList<QString> wanted;
    // Examines one file and records it. The status goes in for every file, the candidate only for
    // one that stays Pending, so the index taken before the append is the status's final position.
    auto take = [&](const QString& file, bool fromSearchPath) {
        Entry entry;
        entry.fileIndex = static_cast<int>(plan.statuses.size());
        MibFileStatus status = Examine(file, &entry);
        status.fromSearchPath = fromSearchPath;
        plan.statuses.append(status);
        examined.insert(entry.path);
        if (status.state != MibFileStatus::Pending) {
            search->Drop(entry.path);
            return;
        }
        // The first file to define a module keeps it. The given files are taken before those of
        // the search path, so a given file wins over a searched one.
        for (const QString& module : std::as_const(entry.modules)) {
            if (!provider.contains(module))
                provider.insert(module, static_cast<int>(candidates.size()));
        }
        wanted += entry.imports;
        candidates.append(entry);
    };
    for (const QString& file : files) {
        if (progress && !progress(static_cast<int>(plan.statuses.size()), static_cast<int>(files.size()))) {
            return plan;
        }
        take(file, false);
    }
    // The modules the files import from the search path, and what those import in turn.
    for (qsizetype next = 0; next < wanted.size(); ++next) {
        const QString& module = wanted.at(next);
        if (provider.contains(module))
            continue;
        // Marked before the look-up, so a module is resolved once however many files import it,
        // and a circle of imports comes to an end.
        provider.insert(module, -1);
        const QByteArray path = search->Resolve(module);
        // A file may hold several modules, and it may already have been refused: either way it
        // gets no second status.
        if (path.isEmpty() || examined.contains(path))
            continue;
        // How many files will follow is not known yet, so the total is one more than the number
        // done: 13 after 12 files.
        if (progress && !progress(static_cast<int>(plan.statuses.size()), static_cast<int>(plan.statuses.size() + 1))) {
            return plan;
        }
        take(QFile::decodeName(path), true);
    }

    // A file that would nest too deep is refused, and the rest ordered again without it:
    // what imported it in a cycle now waits for nothing.
    for (;;) {
        // Each round takes one file out of the candidates, so the loop ends. Positions in
        // plan.entries differ from those in the candidates after sorting; the file is therefore
        // matched by its fileIndex.
        plan.Order(candidates);
        const int refused = plan.DeepestNesting();
        if (refused < 0)
            break;
        const Entry& entry = plan.entries.at(refused);
        search->Drop(entry.path);
        candidates.removeIf([&entry](const Entry& candidate) { return candidate.fileIndex == entry.fileIndex; });
    }
    // Made after the last refusal, because Drop has to have been called for every refused file by
    // then.
    if (search->MakeLinks()) {
        plan.libsmiPath = search->LibsmiPath();
        for (Entry& entry : plan.entries)
            entry.link = search->LinkOf(entry.path);
    } else {
        // The plan is still usable: its entries are loaded by their own paths, with libsmiPath and
        // the links left empty.
        qCWarning(lcMib,
                  "No folder for the links of the MIB search path can be made in %s: imports are found "
                  "among the given files only",
                  qPrintable(QDir::tempPath()));
    }
    plan.searchPath = search;
    return plan;
}

// Applies the checks of the file's own text only. The nesting limit depends on the other files of
// a load, so Make may still refuse a file for which this gives an empty text.
QString MibLoadPlan::Refusal(const QString& file)
{
    Entry entry;
    return Examine(file, &entry).detail;
}

MibFileStatus MibLoadPlan::Examine(const QString& file, Entry* entry)
{
    MibFileStatus status;
    status.file = file;
    // Set before any check, since Make passes the path to Drop and remembers it as examined for a
    // refused file too.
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
        entry->definitions = header.definitions;
        entry->digest = Digest(text);
    }
    return status;
}

// A topological sort: each file counts the files it waits for, and placing a file lowers the count
// of its dependents. With file 0 importing from 1, and 2 importing nothing, 1 and 2 are ready; 1
// goes first, which frees 0, and the result is 1, 0, 2.
void MibLoadPlan::Order(QList<Entry> candidates)
{
    entries.clear();
    // The first given file that defines a module provides it.
    const QHash<QString, int> provider = Providers(candidates);
    QList<QList<int>> dependents(candidates.size());
    QList<int> waitingFor(candidates.size(), 0);
    for (int i = 0; i < candidates.size(); ++i) {
        QSet<int> seen;
        for (const QString& module : std::as_const(candidates.at(i).imports)) {
            const int from = provider.value(module, -1);
            // Modules that no candidate provides and a file's own modules cause no wait, and
            // several modules from one file count as a single wait.
            if (from < 0 || from == i || seen.contains(from))
                continue;
            seen.insert(from);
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
        // Nothing is ready, so the remaining files wait on a cycle, and the first unplaced one
        // goes regardless. If 0 and 1 import each other, 0 is forced and 1 becomes ready; placing
        // 1 brings 0's count to zero, but 0 is placed and not pushed again.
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

QHash<QString, int> MibLoadPlan::Providers(const QList<Entry>& files)
{
    QHash<QString, int> provider;
    for (int i = 0; i < files.size(); ++i) {
        // Inserting the value already held keeps the first file: for a module in files 2 and 5,
        // the second insert writes 2 again.
        for (const QString& module : std::as_const(files.at(i).modules))
            provider.insert(module, provider.value(module, i));
    }
    return provider;
}

// The numbers are positions in the list passed in, so they hold only while that list keeps its
// order. A file's own modules and repeated providers are skipped.
QList<QList<int>> MibLoadPlan::ImportedEntries(const QList<Entry>& entries)
{
    const QHash<QString, int> provider = Providers(entries);
    QList<QList<int>> imported(entries.size());
    for (int i = 0; i < entries.size(); ++i) {
        for (const QString& module : std::as_const(entries.at(i).imports)) {
            const int from = provider.value(module, -1);
            if (from >= 0 && from != i && !imported.at(i).contains(from))
                imported[i].append(from);
        }
    }
    return imported;
}

// Plays through libsmi's nested reads file by file, with a stack of its own. For a cycle of A, B
// and C loaded from A, the depths are 1, 2 and 3; all three modules then count as loaded, so B and
// C start again at depth 1.
int MibLoadPlan::DeepestNesting()
{
    // libsmi has a module from the first file in load order that defines it.
    const QHash<QString, int> provider = Providers(entries);
    struct Frame
    {
        int entry;
        int depth;
        qsizetype nextImport;
    };
    QSet<QString> loaded;
    for (int i = 0; i < entries.size(); ++i) {
        const Entry& entry = entries.at(i);
        // What libsmi would read nested in this file's load: the imported modules not
        // loaded yet, and theirs.
        QSet<QString> reading(entry.modules.cbegin(), entry.modules.cend());
        QList<Frame> stack{{i, 1, 0}};
        int deepest = 1;
        while (!stack.isEmpty()) {
            Frame& frame = stack.last();
            const QStringList& imports = entries.at(frame.entry).imports;
            if (frame.nextImport >= imports.size()) {
                stack.removeLast();
                continue;
            }
            // The position moves on before anything is pushed: the append below may move the
            // frames and leave this reference invalid, which is why the new depth is worked out
            // first.
            const QString& module = imports.at(frame.nextImport++);
            const int from = provider.value(module, -1);
            if (from < 0 || loaded.contains(module) || reading.contains(module))
                continue;
            // Reading a file brings in all its modules, so an import of another one of them starts
            // no further read.
            for (const QString& own : std::as_const(entries.at(from).modules))
                reading.insert(own);
            const int depth = frame.depth + 1;
            deepest = qMax(deepest, depth);
            stack.append({from, depth, 0});
        }
        // A depth of 28 passes and 29 is refused. Only one file is refused per call, as the order
        // without it may nest differently.
        if (deepest > MaxNesting) {
            MibFileStatus& status = statuses[entry.fileIndex];
            status.state = MibFileStatus::Refused;
            status.detail = tr("его модуль входит в круг из %1 модулей, импортирующих друг друга; libsmi не может "
                               "загрузить такой круг без сбоя")
                                .arg(deepest);
            return i;
        }
        loaded.unite(reading);
    }
    return -1;
}
