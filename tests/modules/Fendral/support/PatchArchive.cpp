/*
 * Builds patch archives in three separate steps: WriteFiles lays out a folder, Diff makes a patch
 * for one file and Pack compresses the folder. Diff and Pack start their programs through Run,
 * which accepts nothing but a normal exit with code 0.
 */
#include "PatchArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace PatchArchive {

namespace {

bool Run(const QString& program, const QStringList& arguments, const QString& folder = QString())
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(program, arguments);
    // waitForFinished is also false when the program could not be started.
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace

bool WriteFiles(const QString& folder, const QMap<QString, QByteArray>& files)
{
    for (auto it = files.begin(); it != files.end(); ++it) {
        const QString path = folder + QLatin1Char('/') + it.key();
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(it.value()) != it.value().size())
            return false;
    }
    return true;
}

bool Diff(const QString& oldFile, const QString& newFile, const QString& patch)
{
    QDir().mkpath(QFileInfo(patch).path());
    return Run(QStringLiteral("bsdiff"), {oldFile, newFile, patch});
}

bool Pack(const QString& folder, const QString& archive)
{
    const QFileInfo info(folder);
    // 7z runs in the parent folder and gets the bare folder name, so the archive's entries begin
    // with that name.
    return Run(QStringLiteral("7z"), {QStringLiteral("a"), QStringLiteral("-bd"), archive, info.fileName()},
               info.path());
}

} // namespace PatchArchive
