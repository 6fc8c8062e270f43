/*
 * Writes through QSaveFile, so a failed or short write leaves a file already under that name
 * untouched.
 */
#include "SaveDownloadedFile.h"

#include <QByteArray>
#include <QFileInfo>
#include <QSaveFile>
#include <QString>

bool SaveDownloadedFile(const QByteArray& bytes, const QString& folder, const QString& name)
{
    if (!QFileInfo(folder).isDir())
        return false;
    // "../Windows_exe/a.exe" becomes "a.exe"; without a slash lastIndexOf gives -1 and the whole
    // name is kept.
    const QString fileName = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
    const QString separator = folder.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/");
    QSaveFile file(folder + separator + fileName);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}
