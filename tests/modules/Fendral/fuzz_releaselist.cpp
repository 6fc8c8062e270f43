// Feeds arbitrary bytes as a release list from the server: reading it must never crash,
// and whatever it offers must be one entry with a usable name and a whole signature.
#include "ParseReleaseList.h"
#include "UpdateFileName.h"
#include "UpdateSignature.h"

#include <QByteArray>
#include <QTemporaryDir>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir folder;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QList<FileEntry> list;
    const bool ok = ParseReleaseList(bytes, folder.path(), QStringLiteral("0.8.4.0"), &list);
    if (!ok && !list.isEmpty())
        std::abort();
    if (list.size() > 1)
        std::abort();
    for (const FileEntry& entry : list) {
        const QString name = entry.name.mid(entry.name.lastIndexOf(QLatin1Char('/')) + 1);
        if (!IsUpdateFileName(name) || entry.signature.size() != UpdateSignature::SignatureSize)
            std::abort();
    }
    return 0;
}
