#pragma once

#include <QString>
#include <QStringList>

// Stands in for the client programs: a script that writes its path and arguments, one per line,
// to the file that the test armed last. It is installed as x-terminal-emulator in a
// folder put first on PATH, so the default command lines start it.
class ClientRecorder
{
public:
    // False when the script could not be written.
    bool Install();
    // The folder that holds the script.
    QString Folder() const { return m_folder; }
    // One more copy of the script, at that path.
    bool CopyTo(const QString& path) const;
    // Names a fresh file for the next start to record into.
    void Arm();
    // The program (its path within Folder) and arguments of the armed start; false when
    // nothing was recorded within seconds.
    bool WaitForStart(QString* program, QStringList* arguments) const;
    // True when the armed start recorded nothing: the script started afterwards, as a client
    // is, has recorded its own start by then. Arms a fresh file.
    bool NothingRecorded();

private:
    QString m_folder;
    QString m_output;
    int m_runs = 0;
};
