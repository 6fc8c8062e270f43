// A process started stopped: it runs nothing of its script until resumed, it keeps
// nothing of ours but standard input, output and error, and it stays stopped when
// nobody resumes it.
#include "SuspendedProcess.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

namespace {

// The process's state letter from /proc ('T' stopped, 'S' sleeping...); 0 when gone.
char State(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = stat.readAll();
    const qsizetype close = text.lastIndexOf(')');
    return close < 0 || close + 2 >= text.size() ? 0 : text.at(close + 2);
}

bool WriteScript(const QString& path, const QByteArray& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

int WaitForExit(pid_t pid)
{
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestSuspendedProcess : public QObject
{
    Q_OBJECT
private slots:
    void runsOnlyOnceResumed();
    void inheritsNoDescriptorOfOurs();
    void startsInItsOwnSessionWithOurFolderAndEnvironment();
    void staysStoppedWithoutResume();
    void missingProgram();
};

void TestSuspendedProcess::runsOnlyOnceResumed()
{
    QTemporaryDir dir;
    const QString marker = dir.filePath(QStringLiteral("marker"));
    const QString script = dir.filePath(QStringLiteral("it's a script.sh"));
    QVERIFY(WriteScript(script, "echo ran > \"$1\"\n"));
    auto process = SuspendedProcess::Start(QStringLiteral("/bin/sh"), {script, marker});
    QVERIFY(process);
    // Stopped: nothing of the script can run until the resume.
    QCOMPARE(State(process->Pid()), 'T');
    QVERIFY(!QFile::exists(marker));

    QVERIFY(process->Resume());
    QCOMPARE(WaitForExit(process->Pid()), 0);
    QCOMPARE(ReadAll(marker), QByteArray("ran\n"));
}

void TestSuspendedProcess::inheritsNoDescriptorOfOurs()
{
    QTemporaryDir dir;
    int fds[2];
    QVERIFY(pipe(fds) == 0); // without close-on-exec, as a careless library might leave one
    const int file = open(dir.filePath(QStringLiteral("open")).toLocal8Bit().constData(), O_CREAT | O_WRONLY, 0600);
    QVERIFY(file > 2);
    const QString out = dir.filePath(QStringLiteral("open fds"));
    const QString script = dir.filePath(QStringLiteral("fds.sh"));
    // Each of the descriptors named after the output file: "open" or "closed".
    QVERIFY(WriteScript(script, "out=$1; shift\n"
                                "for fd in \"$@\"; do\n"
                                "  if [ -e /proc/$$/fd/$fd ]; then echo open; else echo closed; fi\n"
                                "done > \"$out\"\n"));
    auto process = SuspendedProcess::Start(QStringLiteral("/bin/sh"),
                                           {script, out, QString::number(fds[0]), QString::number(fds[1]),
                                            QString::number(file), QStringLiteral("0"), QStringLiteral("2")});
    close(fds[0]);
    close(fds[1]);
    close(file);
    QVERIFY(process);
    QVERIFY(process->Resume());
    QCOMPARE(WaitForExit(process->Pid()), 0);
    QCOMPARE(ReadAll(out), QByteArray("closed\nclosed\nclosed\nopen\nopen\n"));
}

void TestSuspendedProcess::startsInItsOwnSessionWithOurFolderAndEnvironment()
{
    QTemporaryDir dir;
    qputenv("QUAXEL_SUSPENDED_PROBE", "probe value");
    const QString out = dir.filePath(QStringLiteral("where"));
    const QString script = dir.filePath(QStringLiteral("where.sh"));
    QVERIFY(WriteScript(script, "{ pwd; echo \"$QUAXEL_SUSPENDED_PROBE\"; ps -o sid= -p $$; } > \"$1\"\n"));
    auto process = SuspendedProcess::Start(QStringLiteral("/bin/sh"), {script, out});
    QVERIFY(process);
    const pid_t pid = process->Pid();
    QVERIFY(process->Resume());
    QCOMPARE(WaitForExit(pid), 0);
    const QList<QByteArray> lines = ReadAll(out).split('\n');
    QCOMPARE(lines.value(0), QDir::currentPath().toLocal8Bit());
    QCOMPARE(lines.value(1), QByteArray("probe value"));
    QCOMPARE(lines.value(2).trimmed().toInt(), int(pid));
    QVERIFY(getsid(0) != pid);
}

void TestSuspendedProcess::staysStoppedWithoutResume()
{
    QTemporaryDir dir;
    const QString marker = dir.filePath(QStringLiteral("marker"));
    const QString script = dir.filePath(QStringLiteral("marker.sh"));
    QVERIFY(WriteScript(script, "touch \"$1\"\n"));
    pid_t pid = 0;
    {
        auto process = SuspendedProcess::Start(QStringLiteral("/bin/sh"), {script, marker});
        QVERIFY(process);
        pid = process->Pid();
    }
    // Still stopped once let go, and whole: continued by hand, it runs its script.
    QCOMPARE(State(pid), 'T');
    QVERIFY(!QFile::exists(marker));
    kill(pid, SIGCONT);
    QCOMPARE(WaitForExit(pid), 0);
    QVERIFY(QFile::exists(marker));
}

void TestSuspendedProcess::missingProgram()
{
    // The child stops before exec, so a program that cannot run shows once resumed.
    auto process = SuspendedProcess::Start(QStringLiteral("/nonexistent/program"), {});
    QVERIFY(process);
    QVERIFY(process->Resume());
    QCOMPARE(WaitForExit(process->Pid()), 127);
}

QTEST_GUILESS_MAIN(TestSuspendedProcess)
#include "tst_suspendedprocess.moc"
