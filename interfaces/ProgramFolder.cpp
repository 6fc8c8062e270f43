/*
 * Derives installation paths from one base folder, looked up anew on each call.
 */
#include "ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>

QString ProgramFolder::Path()
{
    const QString overridden = qEnvironmentVariable("QUAXEL_PROGRAM_DIR");
    // A variable set to an empty string counts as unset; a relative folder is resolved against the
    // current directory.
    if (!overridden.isEmpty())
        return QDir::cleanPath(QDir(overridden).absolutePath());
    return QCoreApplication::applicationDirPath();
}

QString ProgramFolder::FilePath(const QString& relative)
{
    return QDir::cleanPath(Path() + QLatin1Char('/') + relative);
}

QString ProgramFolder::TranslationsPath()
{
    const QString own = Path() + QStringLiteral("/Languages/");
    if (QDir(own).exists())
        return own;
    const QString beside = Path() + QStringLiteral("/../Languages/");
    if (QDir(beside).exists())
        return beside;
    return QString();
}
