/*
 * Builds a program folder out of a written account file and symbolic links into the stage, then
 * directs this process and its later children to it through environment variables. The variables
 * are set last, so a failure reported before that leaves the environment as it was.
 */
#include "BenchProgramFolder.h"

#include "UserFileFixture.h"

#include <QDir>
#include <QFile>

namespace BenchProgramFolder {

bool Prepare(const QString& folder, const QStringList& modules)
{
    const QString stage = QStringLiteral(QUAXEL_BENCH_STAGE_DIR);
    QFile users(folder + QStringLiteral("/userdata.bf"));
    if (!users.open(QIODevice::WriteOnly)
        || users.write(UserFileFixture::Encode({QStringLiteral("guest::1"), QStringLiteral("root:p5:5")})) <= 0)
        return false;
    users.close();
    if (!QDir().mkpath(folder + QStringLiteral("/Modules/Optional")))
        return false;
    // May be empty: BenchProgram passes no names and copies the plug-ins into the directory made
    // above. A link whose name already exists fails the whole call.
    for (const QString& module : modules) {
        const QString path = QStringLiteral("/Modules/Optional/") + module;
        if (!QFile::link(stage + path, folder + path))
            return false;
    }
    if (!QFile::link(stage + QStringLiteral("/MIBs"), folder + QStringLiteral("/MIBs"))
        || !QFile::link(stage + QStringLiteral("/hubview"), folder + QStringLiteral("/hubview")))
        return false;

    qputenv("QUAXEL_PROGRAM_DIR", QFile::encodeName(folder));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder + QStringLiteral("/config")));
    const QString run = folder + QStringLiteral("/run");
    QDir().mkpath(run);
    // The XDG base directory rules require a runtime directory that only its owner can access.
    QFile::setPermissions(run, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(run));
    return true;
}

} // namespace BenchProgramFolder
