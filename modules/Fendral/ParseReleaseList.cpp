#include "ParseReleaseList.h"

#include "IsNewerVersion.h"
#include "UpdateFileName.h"
#include "UpdateSignature.h"

#include <QByteArray>
#include <QSaveFile>
#include <QSettings>
#include <QString>

bool ParseReleaseList(const QByteArray& bytes, const QString& downloadFolder, const QString& currentVersion,
                      QList<FileEntry>* list)
{
    list->clear();
    const QString path = downloadFolder + QStringLiteral("/patches.ini");
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return false;

    QSettings ini(path, QSettings::IniFormat);
    const QString version = ini.value(QStringLiteral("Release/ReleaseVersion")).toString();
    if (version.isEmpty())
        return false;
    if (!IsNewerVersion(version, currentVersion))
        return true;

    const QString releaseFile = ini.value(QStringLiteral("Release/ReleaseFile")).toString();
    FileEntry entry{QStringLiteral("../Windows_exe/") + releaseFile,
                    ini.value(QStringLiteral("Release/ReleaseSize")).toInt(), version,
                    UpdateSignature::Decode(ini.value(QStringLiteral("Release/ReleaseSignature")).toString())};
    QString chosenName = releaseFile;

    const QString patch = QStringLiteral("from_%1_to_%2.7z").arg(currentVersion, version);
    const int patches = ini.beginReadArray(QStringLiteral("PatchList"));
    for (int i = 0; i < patches; ++i) {
        ini.setArrayIndex(i);
        const QString name = ini.value(QStringLiteral("filename")).toString();
        if (name.compare(patch, Qt::CaseInsensitive) != 0)
            continue;
        const int size = ini.value(QStringLiteral("size")).toInt();
        if (size < entry.size) {
            entry = FileEntry{name, size, version,
                              UpdateSignature::Decode(ini.value(QStringLiteral("signature")).toString())};
            chosenName = name;
        }
        break;
    }
    ini.endArray();

    // The chosen name becomes a server path, a local file and a script argument.
    if (!IsUpdateFileName(chosenName) || entry.signature.isEmpty())
        return false;
    list->append(entry);
    return true;
}
