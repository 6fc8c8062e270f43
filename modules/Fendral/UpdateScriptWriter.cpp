/*
 * Builds the shell scripts that install an update, undo it and remove its traces; nothing is run
 * here. The small helpers each return one command ending in a line break, with its paths quoted,
 * and the Write methods join these in the order in which they must run. Both update scripts begin
 * by waiting for the program to end, since its files are about to be replaced. Save then puts the
 * finished texts on disk as a set.
 */
#include "UpdateScriptWriter.h"

#include "ShellQuote.h"
#include "UpdateLists.h"

#include <QFile>
#include <QSaveFile>

#include <memory>
#include <vector>

namespace {

const QString Shebang = QStringLiteral("#!/bin/sh\n\n");

// A list path's folder part: up to and including its last "/", empty for a file
// directly in the program folder.
QString FolderOf(const QString& path)
{
    // "/bin/a.dll" gives "/bin/" and "/a.dll" gives an empty string, so the result can be appended
    // to a folder that has no trailing slash.
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash > 0 ? path.left(slash + 1) : QString();
}

// Copies source into folder, which is created when missing.
QString Copy(const QString& source, QString folder)
{
    // Callers pass folders with or without a trailing slash. It is taken off for mkdir and put
    // back for cp, which then treats the target as a folder and not as a new file name.
    if (folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    // The three values are filled in by one arg call, so a "%1" inside a path is not taken for a
    // placeholder.
    return QStringLiteral("mkdir -p %1 && cp -f %2 %3\n")
        .arg(ShellQuote(folder), ShellQuote(source), ShellQuote(folder + QLatin1Char('/')));
}

// The folder must exist already: mv would otherwise rename the file to the folder's name.
QString Move(const QString& source, const QString& folder)
{
    return QStringLiteral("mv -f %1 %2\n").arg(ShellQuote(source), ShellQuote(folder));
}

QString Remove(const QString& path)
{
    return QStringLiteral("rm -f %1\n").arg(ShellQuote(path));
}

QString RemoveFolder(const QString& path)
{
    return QStringLiteral("rm -rf %1\n").arg(ShellQuote(path));
}

} // namespace

UpdateScriptWriter::UpdateScriptWriter(const QString& programFolder, const QString& programFile, qint64 programPid)
    : m_programFolder(programFolder)
    , m_programFile(programFile)
    , m_programPid(programPid)
{
}

// Signal 0 only tests whether the process exists, so the loop looks five times a second and ends
// once the program is gone.
QString UpdateScriptWriter::WaitForProgram() const
{
    // The program writes its user file and unloads its libraries while it ends.
    return QStringLiteral("while kill -0 %1 2>/dev/null; do sleep 0.2; done\n").arg(m_programPid);
}

// exec replaces the shell with the program, so no command after this line would run; it has to
// come last.
QString UpdateScriptWriter::Restart() const
{
    return QStringLiteral("exec %1\n").arg(ShellQuote(m_programFolder + QLatin1Char('/') + m_programFile));
}

bool UpdateScriptWriter::WriteInstallerScripts(const QString& updateScript, const QString& cleanupScript,
                                               const QString& installer, const QString& backups, bool restart) const
{
    const QString& p = m_programFolder;
    QString update = Shebang + WaitForProgram();
    // This copy also creates the backups folder, which the moves below rely on.
    update += Copy(p + QStringLiteral("/userdata.bf"), backups);
    update += Move(p + QStringLiteral("/uninstall.sh"), backups);
    update += Move(p + QStringLiteral("/unins000.exe"), backups);
    update += Move(p + QStringLiteral("/unins000.dat"), backups);
    update += ShellQuote(backups + QStringLiteral("/unins000.exe")) + QStringLiteral(" /SILENT /NORESTART\n\n");
    // A downloaded file has no execute bit.
    update += QStringLiteral("chmod u+x %1\n").arg(ShellQuote(installer));
    update += ShellQuote(installer) + QStringLiteral(" /SP- /SILENT /NOCANCEL /NORESTART /NOICONS\n\n");
    // The user data and the uninstall script were set aside before the uninstaller ran and return
    // only after the installer has finished, so neither program can remove or replace them.
    update += Copy(backups + QStringLiteral("/userdata.bf"), p);
    update += Move(backups + QStringLiteral("/uninstall.sh"), p);
    if (restart)
        update += Restart();
    update += QLatin1Char('\n');

    const QString cleanup = RemoveFolder(p + QStringLiteral("/Updates")) + Remove(updateScript) + Remove(cleanupScript);
    return Save({{updateScript, update}, {cleanupScript, cleanup}});
}

bool UpdateScriptWriter::WritePatchScripts(const QString& updateScript, const QString& rollbackScript,
                                           const QString& cleanupScript, const QString& unpacked,
                                           const QString& backups, bool restart, const UpdateLists& lists,
                                           const QString& patcher) const
{
    const QString& p = m_programFolder;
    QString update = Shebang + WaitForProgram();
    QString rollback = Shebang;
    QString cleanup = Shebang;

    // Backups of an earlier update go first, so the folder holds only what this update replaces.
    update += RemoveFolder(backups);
    update += QStringLiteral("mkdir -p %1\n\n").arg(ShellQuote(backups));
    // Both scripts grow together: for "/bin/a.dll" the update copies the installed file into the
    // "/bin/" folder of the backups, and the rollback copies it back to "/bin/" of the program.
    for (const QString& path : lists.deletes + lists.patches) {
        update += Copy(p + path, backups + FolderOf(path));
        rollback += Copy(backups + path, p + FolderOf(path));
    }
    update += QLatin1Char('\n');
    rollback += QLatin1Char('\n');
    // Deleting starts only after every listed file has been copied to the backups, and comes
    // before the adds, so a path in both lists ends up present.
    for (const QString& path : lists.deletes)
        update += Remove(p + path);
    update += QLatin1Char('\n');
    // Added files have no backup, so the rollback undoes them by deleting them, and the cleanup
    // script removes them too.
    for (const QString& path : lists.adds) {
        update += Copy(unpacked + path, p + FolderOf(path));
        cleanup += Remove(p + path);
        rollback += Remove(p + path);
    }
    update += QLatin1Char('\n');
    rollback += QLatin1Char('\n');
    cleanup += QLatin1Char('\n');
    for (const QString& path : lists.patches) {
        // bspatch corrupts a file it patches in place, so the new version is made beside
        // the patch and then written over the installed file, which keeps its mode.
        const QString patched = ShellQuote(unpacked + path + QStringLiteral(".patched"));
        // The copy runs only if the patcher reports success; otherwise the installed file keeps
        // its old contents.
        update += QStringLiteral("%1 %2 %3 %4 && cp %3 %2\n")
                      .arg(ShellQuote(patcher), ShellQuote(p + path), patched,
                           ShellQuote(unpacked + path + QStringLiteral(".patch")));
    }
    update += QLatin1Char('\n');
    if (restart)
        update += Restart();
    update += QLatin1Char('\n');
    cleanup += RemoveFolder(p + QStringLiteral("/Updates"));
    // The scripts remove themselves last, after the work they describe.
    cleanup += Remove(updateScript) + Remove(rollbackScript) + Remove(cleanupScript);

    return Save({{updateScript, update}, {rollbackScript, rollback}, {cleanupScript, cleanup}});
}

// Works in two passes: each text is first written to a temporary file, and only when all have
// succeeded are they put in place. A failure in the first pass therefore leaves the target paths
// as they were.
bool UpdateScriptWriter::Save(const QList<std::pair<QString, QString>>& scripts)
{
    std::vector<std::unique_ptr<QSaveFile>> files;
    for (const auto& [path, text] : scripts) {
        auto file = std::make_unique<QSaveFile>(path);
        const QByteArray bytes = text.toUtf8();
        // Only the owner may read or change the scripts. They get no execute bit, as the shell is
        // started with the script as its argument.
        if (!file->open(QIODevice::WriteOnly) || !file->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
            || file->write(bytes) != bytes.size())
            return false;
        files.push_back(std::move(file));
    }
    for (size_t i = 0; i < files.size(); ++i) {
        if (!files[i]->commit()) {
            // If the third commit fails, the first two files are removed again, so no partial set
            // of scripts stays behind.
            for (size_t done = 0; done < i; ++done)
                QFile::remove(files[done]->fileName());
            return false;
        }
    }
    return true;
}
