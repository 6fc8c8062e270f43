// Feeds arbitrary bytes as the three lists of an unpacked patch archive: reading them
// must never crash, and every path they yield must be a plain path below the program
// folder whose file to add or patch lies in the archive.
#include "UpdateLists.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdlib>

namespace {

void Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir folder;
    static const QString unpacked = [] {
        const QString path = folder.filePath(QStringLiteral("from_0.8.4.0_to_0.9.0.0"));
        QDir().mkpath(path + QStringLiteral("/sub"));
        Write(path + QStringLiteral("/sub/new.so"), "new");
        Write(path + QStringLiteral("/quaxel.patch"), "patch");
        return path;
    }();
    // The input holds the three lists, separated by NUL bytes.
    const QList<QByteArray> parts = QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)).split('\0');
    const char* const names[] = {"deletelist", "addlist", "patchlist"};
    for (int i = 0; i < 3; ++i)
        Write(unpacked + QLatin1Char('/') + QLatin1String(names[i]), parts.value(i));

    const std::optional<UpdateLists> lists = UpdateLists::Load(unpacked);
    if (!lists)
        return 0;
    for (const QString& path : lists->deletes + lists->adds + lists->patches) {
        if (!UpdateLists::IsPlainPath(path))
            std::abort();
    }
    for (const QString& path : lists->adds) {
        if (!QFileInfo(unpacked + path).isFile())
            std::abort();
    }
    for (const QString& path : lists->patches) {
        if (!QFileInfo(unpacked + path + QStringLiteral(".patch")).isFile())
            std::abort();
    }
    return 0;
}
