#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>

struct UpdateLists;

// Writes the update scripts (POSIX sh, UTF-8) into the program folder: the main script
// that first waits for the program to end and then replaces or patches the installation,
// the rollback script of a patch, and the cleanup script. Every value stands single-quoted.
// A failed step does not stop the steps after it; the rollback and cleanup scripts stay
// for the operator.
class UpdateScriptWriter
{
public:
    // programFolder: the installation; programFile: the program's file name in it, started
    // again when asked; programPid: the running program, which the main script waits for.
    UpdateScriptWriter(const QString& programFolder, const QString& programFile, qint64 programPid);

    // The installer form: the installation's user file and uninstaller are kept in
    // backups while the installed version is uninstalled and installer installs the new one.
    bool WriteInstallerScripts(const QString& updateScript, const QString& cleanupScript, const QString& installer,
                               const QString& backups, bool restart) const;
    // The patch form: the files of lists are deleted, added from unpacked and patched with
    // patcher, and those deleted or patched are kept in backups first.
    bool WritePatchScripts(const QString& updateScript, const QString& rollbackScript, const QString& cleanupScript,
                           const QString& unpacked, const QString& backups, bool restart, const UpdateLists& lists,
                           const QString& patcher) const;

private:
    QString WaitForProgram() const;
    QString Restart() const;

    // Scripts are saved together, atomically and readable by their owner only; none is
    // left when one cannot be saved.
    static bool Save(const QList<std::pair<QString, QString>>& scripts);

    QString m_programFolder;
    QString m_programFile;
    qint64 m_programPid;
};
