/*
 * Puts a shell script ahead of the real programs on PATH and reads back what a start of it
 * recorded. Install() comes first, because the other paths are built from the folder it sets. The
 * name of the output file travels in an environment variable that a child process inherits when it
 * starts, so Arm() has to run before the start and WaitForStart() after it.
 */
#include "ClientRecorder.h"

#include "TestPaths.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

namespace {

const char RecorderVariable[] = "CLIENT_RECORDER_OUTPUT";

// Records its own path, then its arguments. The file appears complete: it is written
// aside and renamed.
const char Script[] = "#!/bin/sh\n"
                      "out=\"$CLIENT_RECORDER_OUTPUT\"\n"
                      "for argument in \"$0\" \"$@\"; do printf '%s\\n' \"$argument\"; done > \"$out.part\"\n"
                      "mv \"$out.part\" \"$out\"\n";

bool WriteScript(const QString& path)
{
    QFile file(path);
    // sizeof counts the terminating NUL, which write() does not send, hence the minus one.
    return file.open(QIODevice::WriteOnly) && file.write(Script) == qint64(sizeof(Script) - 1)
           && file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

bool ClientRecorder::Install()
{
    m_folder = QDir(TestPaths::Scratch()).filePath(QStringLiteral("recorder"));
    if (!QDir().mkpath(m_folder) || !WriteScript(QDir(m_folder).filePath(QStringLiteral("x-terminal-emulator"))))
        return false;
    qputenv("PATH", (m_folder + QLatin1Char(':')).toLocal8Bit() + qgetenv("PATH"));
    return true;
}

bool ClientRecorder::CopyTo(const QString& path) const
{
    return QDir().mkpath(QFileInfo(path).absolutePath()) && WriteScript(path);
}

void ClientRecorder::Arm()
{
    // Numbering gives each start a name of its own, run-1.txt, then run-2.txt.
    m_output = QDir(m_folder).filePath(QStringLiteral("run-%1.txt").arg(++m_runs));
    qputenv(RecorderVariable, QFile::encodeName(m_output));
}

bool ClientRecorder::WaitForStart(QString* program, QStringList* arguments) const
{
    if (!QTest::qWaitFor([this] { return QFile::exists(m_output); }, 10000))
        return false;
    QFile file(m_output);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The script's own path first, then one line per argument.
    QStringList lines = QString::fromLocal8Bit(file.readAll()).split(QLatin1Char('\n'));
    // Each recorded line ends in a newline, so splitting "a\nb\n" leaves an empty third element.
    lines.removeLast();
    if (lines.isEmpty())
        return false;
    *program = QDir(m_folder).relativeFilePath(lines.takeFirst());
    *arguments = lines;
    return true;
}

bool ClientRecorder::NothingRecorded()
{
    const QString refused = m_output;
    Arm();
    const QString script = QDir(m_folder).filePath(QStringLiteral("x-terminal-emulator"));
    if (!QProcess::startDetached(script, {QStringLiteral("after")}))
        return false;
    QString program;
    QStringList arguments;
    if (!WaitForStart(&program, &arguments) || arguments != QStringList{QStringLiteral("after")})
        return false;
    // The .part file would betray a start that had begun to record but not yet renamed its file.
    return !QFile::exists(refused) && !QFile::exists(refused + QStringLiteral(".part"));
}
