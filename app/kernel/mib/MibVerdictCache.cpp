/*
 * Keeps verdicts in a text file under keys made from file contents, so a changed file or import
 * simply finds no verdict. Take reads and removes the stored file, Record puts a load's results
 * ahead of the older ones, and Save writes everything back. A rank of 0 or more means loaded and
 * -1 means left out; on disk the letters A and L carry that difference. A file that fails any
 * check in Parse yields an empty cache that still has the identity, ready for Record and Save.
 */
#include "MibVerdictCache.h"

#include "MibLogging.h"
#include "SmiWrapper.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QStandardPaths>

#include <algorithm>

namespace {

// Compared whole with the file's first line: a change to the line format needs a new text here, or
// old files would be read by the new rules.
constexpr char Magic[] = "quaxel-mib-verdicts 1";
// A SHA-256 key has 32 bytes, so 64 hex digits.
constexpr qsizetype KeyHexLength = 64;

} // namespace

QList<QByteArray> MibVerdictCache::Keys(const QList<MibLoadPlan::Entry>& entries)
{
    const QList<QList<int>> imported = MibLoadPlan::ImportedEntries(entries);
    QList<QByteArray> keys;
    keys.reserve(entries.size());
    // Holds the last entry whose closure reached each index, which saves clearing a visited set
    // for every entry; -1 matches no entry.
    QList<int> seenIn(entries.size(), -1);
    for (int i = 0; i < entries.size(); ++i) {
        // Imports may form cycles: the closure is gathered, not built from the keys.
        QList<int> closure;
        QList<int> pending = imported.at(i);
        // Marked first, so that a cycle leading back to the entry does not add its own digest to
        // the closure.
        seenIn[i] = i;
        while (!pending.isEmpty()) {
            const int next = pending.takeLast();
            if (seenIn.at(next) == i)
                continue;
            seenIn[next] = i;
            closure.append(next);
            pending += imported.at(next);
        }
        QList<QByteArray> digests;
        for (int other : std::as_const(closure))
            digests.append(entries.at(other).digest);
        // Sorted because the order of the walk depends on entry indexes: the same texts must give
        // the same key when the load order differs.
        std::sort(digests.begin(), digests.end());
        QCryptographicHash hash(QCryptographicHash::Sha256);
        hash.addData(entries.at(i).digest);
        for (const QByteArray& digest : std::as_const(digests))
            hash.addData(digest);
        keys.append(hash.result());
    }
    return keys;
}

QByteArray MibVerdictCache::Identity(int stepLimitMs, const QString& checker)
{
    const QFileInfo program(checker);
    // Size and modification time stand for the checker's contents, so replacing the program drops
    // the verdicts it gave.
    return QByteArray("limit=") + QByteArray::number(stepLimitMs) + " libsmi=" + SMI_LIBRARY_VERSION + " check="
           + QByteArray::number(program.size()) + '-' + QByteArray::number(program.lastModified().toMSecsSinceEpoch());
}

QString MibVerdictCache::FilePath()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/mib-verdicts");
}

MibVerdictCache MibVerdictCache::Parse(const QByteArray& bytes, const QByteArray& identity)
{
    MibVerdictCache cache;
    cache.identity = identity;
    const QList<QByteArray> lines = bytes.split('\n');
    // Serialize ends every line with a newline, so the last piece is empty unless the file was cut
    // short. A cache without verdicts still has three pieces: magic, identity and the empty one.
    if (lines.size() < 3 || lines.at(0) != Magic || lines.at(1) != identity || !lines.last().isEmpty())
        return cache;
    QHash<QByteArray, Verdict> verdicts;
    for (qsizetype i = 2; i + 1 < lines.size(); ++i) {
        // "A key rank" for a loaded file, "L key reason" for one left out.
        const QByteArray& line = lines.at(i);
        // The letter is at 0, a space at 1, the key at 2 to 65 and the second space at 66.
        const qsizetype keyEnd = 2 + KeyHexLength;
        if (line.size() <= keyEnd || (line.at(0) != 'A' && line.at(0) != 'L') || line.at(1) != ' '
            || line.at(keyEnd) != ' ')
            return cache;
        const QByteArray hex = line.mid(2, KeyHexLength);
        const QByteArray key = QByteArray::fromHex(hex);
        // fromHex skips characters that are not hex digits, so the key is encoded again and
        // compared to catch them.
        if (key.size() != KeyHexLength / 2 || key.toHex() != hex)
            return cache;
        Verdict verdict;
        const QByteArray rest = line.mid(keyEnd + 1);
        if (line.at(0) == 'A') {
            bool number = false;
            verdict.rank = rest.toInt(&number);
            if (!number || verdict.rank < 0)
                return cache;
        } else {
            verdict.reason = QString::fromUtf8(rest);
        }
        verdicts.insert(key, verdict);
    }
    // Assigned only after the last line has passed: one bad line discards all verdicts, not just
    // its own.
    cache.verdicts = std::move(verdicts);
    return cache;
}

QByteArray MibVerdictCache::Serialize() const
{
    QByteArray bytes = QByteArray(Magic) + '\n' + identity + '\n';
    for (auto it = verdicts.cbegin(); it != verdicts.cend(); ++it) {
        if (it->rank >= 0) {
            bytes += "A " + it.key().toHex() + ' ' + QByteArray::number(it->rank) + '\n';
        } else {
            QByteArray reason = it->reason.toUtf8();
            // A newline inside a reason would start a new line and make Parse refuse the whole
            // file.
            reason.replace('\n', ' ');
            bytes += "L " + it.key().toHex() + ' ' + reason + '\n';
        }
    }
    return bytes;
}

MibVerdictCache MibVerdictCache::Take(const QByteArray& identity)
{
    const QString path = FilePath();
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        MibVerdictCache cache;
        cache.identity = identity;
        return cache;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    file.remove();
    return Parse(bytes, identity);
}

bool MibVerdictCache::Save() const
{
    const QString path = FilePath();
    if (path.isEmpty() || !QDir().mkpath(QFileInfo(path).path()))
        return false;
    // The data goes to a temporary file that takes the real name at commit, so a failed write
    // leaves no partial cache.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(Serialize()) < 0 || !file.commit()) {
        qCWarning(lcMib, "The MIB check's verdicts cannot be kept in %s: %s", qPrintable(path),
                  qPrintable(file.errorString()));
        return false;
    }
    return true;
}

void MibVerdictCache::Record(const QList<QByteArray>& loaded, const QList<QPair<QByteArray, QString>>& leftOut)
{
    // The older verdicts follow this load's in their own order.
    QList<QPair<int, QByteArray>> older;
    // Collected before the inserts below, which overwrite the old ranks of files loaded again.
    for (auto it = verdicts.cbegin(); it != verdicts.cend(); ++it) {
        if (it->rank >= 0)
            older.append({it->rank, it.key()});
    }
    std::sort(older.begin(), older.end());
    for (int rank = 0; rank < loaded.size(); ++rank)
        verdicts.insert(loaded.at(rank), {rank, QString()});
    QSet<QByteArray> fresh(loaded.cbegin(), loaded.cend());
    for (const auto& [key, reason] : leftOut) {
        verdicts.insert(key, {-1, reason});
        fresh.insert(key);
    }
    // With a and b loaded now, and c, a, d ranked 0, 1, 2 before, a and b get 0 and 1, c gets 2
    // and d gets 3.
    int rank = static_cast<int>(loaded.size());
    for (const auto& [oldRank, key] : std::as_const(older)) {
        if (fresh.contains(key))
            continue;
        if (rank >= MaxVerdicts)
            verdicts.remove(key);
        else
            verdicts[key].rank = rank++;
    }
}
