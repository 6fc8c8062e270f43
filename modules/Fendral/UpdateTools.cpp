/*
 * Looks up the two outside programs separately, so one may come from the program folder and the
 * other from PATH.
 */
#include "UpdateTools.h"

#include <QFileInfo>
#include <QStandardPaths>

namespace {

QString FindTool(const QString& programFolder, const QString& name)
{
    const QFileInfo own(programFolder + QStringLiteral("/Apps/") + name);
    // A copy without execute permission is passed over for the one on PATH.
    if (own.isFile() && own.isExecutable())
        return own.absoluteFilePath();
    return QStandardPaths::findExecutable(name);
}

} // namespace

UpdateTools UpdateTools::Find(const QString& programFolder)
{
    return UpdateTools{FindTool(programFolder, QStringLiteral("7z")),
                       FindTool(programFolder, QStringLiteral("bspatch"))};
}
