/*
 * Creates each entry below the scratch folder together with its parent directories, and ends the
 * test process at once if a plug-in cannot be copied or a file cannot be opened.
 */
#include "ProgramFolderFixture.h"

#include "TestPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace ProgramFolderFixture {

QString PluginPath(const QString& fileName)
{
    return qEnvironmentVariable("QUAXEL_HOST_PLUGIN_DIR") + QLatin1Char('/') + fileName;
}

QString Make(const QString& name, const QList<QPair<QString, QString>>& files)
{
    const QString root = TestPaths::Scratch() + QLatin1Char('/') + name;
    QDir().mkpath(root);
    for (const auto& [path, source] : files) {
        const QString target = root + QLatin1Char('/') + path;
        QDir().mkpath(QFileInfo(target).absolutePath());
        if (source.endsWith(QLatin1String(".so"))) {
            // QFile::copy does not overwrite, so a second call with the same folder name and
            // plug-in path ends here.
            if (!QFile::copy(PluginPath(source), target))
                qFatal("cannot copy %s", qPrintable(source));
        } else {
            QFile file(target);
            if (!file.open(QIODevice::WriteOnly))
                qFatal("cannot write %s", qPrintable(target));
            file.write(source.toUtf8());
        }
    }
    // Stays set for the process until a later call replaces it.
    qputenv("QUAXEL_PROGRAM_DIR", root.toUtf8());
    return root;
}

} // namespace ProgramFolderFixture
