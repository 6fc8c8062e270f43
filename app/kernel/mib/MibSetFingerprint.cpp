#include "MibSetFingerprint.h"

#include <QCryptographicHash>
#include <QFile>

#include <sys/stat.h>

namespace {

// A change this shortly before a load may carry a time from before it: file systems
// keep a coarse clock, a shared folder that of another machine.
constexpr qint64 ClockSlackMs = 2000;

// False when the path was changed at or after `sinceMs`, or shortly before.
bool AddPath(QCryptographicHash* hash, const QString& path, qint64 sinceMs)
{
    const QByteArray name = QFile::encodeName(path);
    hash->addData(name);
    hash->addData(QByteArrayView("\0", 1));
    struct stat info = {};
    if (::stat(name.constData(), &info) != 0) {
        hash->addData(QByteArrayView("-", 1));
        return true;
    }
    const qint64 fields[] = {qint64(info.st_dev),         qint64(info.st_ino),          qint64(info.st_size),
                             qint64(info.st_mtim.tv_sec), qint64(info.st_mtim.tv_nsec), qint64(info.st_ctim.tv_sec),
                             qint64(info.st_ctim.tv_nsec)};
    hash->addData(QByteArrayView(reinterpret_cast<const char*>(fields), sizeof fields));
    const qint64 changedMs = qint64(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1'000'000;
    return sinceMs < 0 || changedMs < sinceMs - ClockSlackMs;
}

} // namespace

QByteArray MibSetFingerprint::Of(const QStringList& searchFolders, const QStringList& folders, const QStringList& files,
                                 int stepLimitMs, const QList<MibFileStatus>& statuses, qint64 sinceMs)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    bool unchanged = true;
    hash.addData(QByteArray::number(stepLimitMs));
    // The lists' lengths keep a path from passing from one list to the next unseen.
    for (const QStringList* list : {&searchFolders, &folders, &files}) {
        hash.addData(QByteArray::number(list->size()) + ':');
        for (const QString& path : *list)
            unchanged = AddPath(&hash, path, sinceMs) && unchanged;
    }
    hash.addData(QByteArray::number(statuses.size()) + ':');
    for (const MibFileStatus& status : statuses)
        unchanged = AddPath(&hash, status.file, sinceMs) && unchanged;
    return unchanged ? hash.result() : QByteArray();
}
