/*
 * Turns the received release list into at most one download entry. The raw bytes are stored first,
 * then parsed with PlainIni, and the offered version is compared with the current one. The full
 * release is the starting choice, and a smaller patch from exactly the current version replaces
 * it. The name and signature of the final choice are checked last, so a rejected list leaves no
 * entry behind.
 */
#include "ParseReleaseList.h"

#include "IsNewerVersion.h"
#include "PlainIni.h"
#include "UpdateFileName.h"
#include "UpdateSignature.h"

#include <QByteArray>
#include <QSaveFile>
#include <QString>

bool ParseReleaseList(const QByteArray& bytes, const QString& downloadFolder, const QString& currentVersion,
                      QList<FileEntry>* list)
{
    list->clear();
    QSaveFile file(downloadFolder + QStringLiteral("/patches.ini"));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return false;

    const PlainIni ini(bytes);
    const QString release = QStringLiteral("Release");
    const QString version = ini.Value(release, QStringLiteral("ReleaseVersion"));
    if (version.isEmpty())
        return false;
    // An equal or older version is a valid answer, not an error, so the list stays empty and the
    // result is true.
    if (!IsNewerVersion(version, currentVersion))
        return true;

    const QString releaseFile = ini.Value(release, QStringLiteral("ReleaseFile"));
    FileEntry entry{QStringLiteral("../Windows_exe/") + releaseFile,
                    ini.Value(release, QStringLiteral("ReleaseSize")).toInt(), version,
                    UpdateSignature::Decode(ini.Value(release, QStringLiteral("ReleaseSignature")))};
    // The entry's name holds a server path with slashes, while chosenName keeps the bare file name
    // that the check below needs.
    QString chosenName = releaseFile;

    // The walk ends at the first entry without a name, whatever the announced count.
    const QString patchList = QStringLiteral("PatchList");
    const QString patch = QStringLiteral("from_%1_to_%2.7z").arg(currentVersion, version);
    // A missing or non-numeric count reads as 0, so no patch is looked at and the full release
    // stays chosen.
    const int patches = qMin(ini.Value(patchList, QStringLiteral("size")).toInt(), MaxPatchEntries);
    for (int n = 1; n <= patches; ++n) {
        const QString prefix = QString::number(n) + QLatin1Char('/');
        const QString name = ini.Value(patchList, prefix + QStringLiteral("filename"));
        if (name.isEmpty())
            break;
        // With version 1.2 installed and 1.3 offered, only "from_1.2_to_1.3.7z" fits, in upper or
        // lower case.
        if (name.compare(patch, Qt::CaseInsensitive) != 0)
            continue;
        const int size = ini.Value(patchList, prefix + QStringLiteral("size")).toInt();
        if (size < entry.size) {
            entry = FileEntry{name, size, version,
                              UpdateSignature::Decode(ini.Value(patchList, prefix + QStringLiteral("signature")))};
            chosenName = name;
        }
        // The first entry with the fitting name decides, even when it is not smaller; later ones
        // of that name are not read.
        break;
    }

    // The chosen name becomes a server path, a local file and a script argument.
    if (!IsUpdateFileName(chosenName) || entry.signature.isEmpty())
        return false;
    list->append(entry);
    return true;
}
