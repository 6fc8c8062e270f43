#include "ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>

QString ProgramFolder::Path()
{
    const QString overridden = qEnvironmentVariable("QUAXEL_PROGRAM_DIR");
    if (!overridden.isEmpty())
        return QDir::cleanPath(QDir(overridden).absolutePath());
    return QCoreApplication::applicationDirPath();
}

QString ProgramFolder::FilePath(const QString& relative)
{
    return QDir::cleanPath(Path() + QLatin1Char('/') + relative);
}
