/*
 * Carries a downloaded update from file to waiting script. ApplyUpdate chooses one file and has it
 * verified before anything reads its contents as an installer or archive. It then has the scripts
 * written, which for a patch needs the archive unpacked and its lists loaded first. The main
 * script is started stopped and handed over through m_script, and only then are the windows
 * closed. A failure on the way ends in Refuse, and the program goes on running.
 */
#include "UpdateApplication.h"

#include "PlainMessageBox.h"
#include "StartScriptSuspended.h"
#include "SuspendedProcess.h"
#include "UpdateFileCheck.h"
#include "UpdateLists.h"
#include "UpdateScriptWriter.h"
#include "UpdateTools.h"
#include "UpdatesLogging.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>

#include <optional>

UpdateApplication::UpdateApplication(QWidget* boxParent, const QByteArray& publicKey,
                                     std::unique_ptr<SuspendedProcess>* script)
    : m_boxParent(boxParent)
    , m_publicKey(publicKey)
    , m_script(script)
{
}

void UpdateApplication::ApplyUpdate(const QString& programFolder, const QList<FileEntry>& list, bool restart)
{
    if (list.isEmpty())
        return;
    // The installer form when a release installer is in the list, else the patch form.
    FileEntry chosen = list.last();
    bool installerForm = false;
    // The first name ending in "exe" wins wherever it stands in the list; without one, the last
    // entry is taken as a patch archive.
    for (const FileEntry& entry : list) {
        if (entry.name.endsWith(QStringLiteral("exe"), Qt::CaseInsensitive)) {
            chosen = entry;
            installerForm = true;
            break;
        }
    }
    const QString downloadFolder = programFolder + QStringLiteral("/Updates/Download");
    // The entry's name may carry a server path, but the download folder holds the file under its
    // last part only.
    const QString fileName = chosen.name.mid(chosen.name.lastIndexOf(QLatin1Char('/')) + 1);
    const QString file = downloadFolder + QLatin1Char('/') + fileName;
    if (!QFileInfo::exists(file)) {
        Refuse(tr("Отсутствует файл обновления."));
        return;
    }
    if (!Verify(file, fileName, chosen))
        return;

    const QString updateScript = programFolder + QStringLiteral("/update.sh");
    const QString rollbackScript = programFolder + QStringLiteral("/backup.sh");
    const QString cleanupScript = programFolder + QStringLiteral("/uninstall.sh");
    const QString backups = programFolder + QStringLiteral("/Updates/Backups");
    // The script waits for the process with this id to end, so it has to be the id of the program
    // being replaced.
    const UpdateScriptWriter writer(programFolder, QFileInfo(QCoreApplication::applicationFilePath()).fileName(),
                                    QCoreApplication::applicationPid());
    bool written = false;
    if (installerForm) {
        written = writer.WriteInstallerScripts(updateScript, cleanupScript, file, backups, restart);
    } else {
        const UpdateTools tools = UpdateTools::Find(programFolder);
        // The archive unpacks into a folder named after it, without its extension.
        const QString unpacked = downloadFolder + QLatin1Char('/') + QFileInfo(file).completeBaseName();
        std::optional<UpdateLists> lists;
        // When unpacking fails, lists stays empty and written becomes false, which leads to the
        // refusal below.
        if (Unpack(tools.extractor, file, downloadFolder))
            lists = UpdateLists::Load(unpacked);
        // The patch tool is required only when the archive patches files; an update that just adds
        // or deletes files works without it.
        written = lists && (lists->patches.isEmpty() || !tools.patcher.isEmpty())
                  && writer.WritePatchScripts(updateScript, rollbackScript, cleanupScript, unpacked, backups, restart,
                                              *lists, tools.patcher);
    }
    // The scripts must be complete on disk before the shell is started on the main one.
    if (!written || !StartScriptSuspended(updateScript, m_script)) {
        Refuse(tr("Не удается приступить к применению обновления."));
        return;
    }
    // The program shuts down; the module's shutdown lets the script run.
    QApplication::closeAllWindows();
}

bool UpdateApplication::Verify(const QString& file, const QString& fileName, const FileEntry& entry)
{
    const UpdateFileCheck::Result result = UpdateFileCheck::Check(file, entry, m_publicKey);
    if (result == UpdateFileCheck::Result::Good)
        return true;
    // A file that failed is of no further use and must not be taken for a good one later.
    QFile::remove(file);
    Refuse(UpdateFileCheck::FailureText(result, fileName));
    return false;
}

// Blocks until the extractor has ended, with no time limit, while the wait cursor shows that the
// program is busy.
bool UpdateApplication::Unpack(const QString& extractor, const QString& archive, const QString& downloadFolder)
{
    if (extractor.isEmpty())
        return false;
    // Only what this archive holds counts, not what an earlier attempt left.
    QDir(downloadFolder + QLatin1Char('/') + QFileInfo(archive).completeBaseName()).removeRecursively();
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    // The extractor's listing is discarded, but its error messages still reach the program's own
    // error output.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // The folder has to follow "-o" without a blank, in the same argument; "-aoa" overwrites
    // existing files without asking.
    process.start(extractor,
                  {QStringLiteral("x"), archive, QStringLiteral("-o") + downloadFolder, QStringLiteral("-aoa")});
    bool done = process.waitForStarted(-1);
    if (done) {
        // With its input closed, an extractor that asks a question reads an end of file instead of
        // waiting for an answer for ever.
        process.closeWriteChannel();
        done = process.waitForFinished(-1);
    }
    QGuiApplication::restoreOverrideCursor();
    // The exit code has a meaning only after a normal exit, so a crash is ruled out first.
    return done && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// The log gets the same text as the box, so a refusal can be traced afterwards.
void UpdateApplication::Refuse(const QString& text)
{
    qCWarning(lcUpdates, "Update not applied: %s", qPrintable(text));
    PlainMessageBox::Show(m_boxParent, QMessageBox::Critical, tr("Обновление"), text);
}
