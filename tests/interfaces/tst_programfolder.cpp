/*
 * Checks which folder the program takes as its own: the executable's folder by default, or the one
 * named in an environment variable, with relative paths joined to it.
 */
#include "ProgramFolder.h"

#include <QtTest>

class TestProgramFolder : public QObject
{
    Q_OBJECT
private slots:
    void executableFolder();
    void overridden();
};

void TestProgramFolder::executableFolder()
{
    // A value inherited from the caller's environment would override the default tested here.
    qunsetenv("QUAXEL_PROGRAM_DIR");
    QCOMPARE(ProgramFolder::Path(), QCoreApplication::applicationDirPath());
    QCOMPARE(ProgramFolder::FilePath(QStringLiteral("Modules/Optional")),
             QCoreApplication::applicationDirPath() + QStringLiteral("/Modules/Optional"));
}

void TestProgramFolder::overridden()
{
    qputenv("QUAXEL_PROGRAM_DIR", "/opt/quaxel/./stage/");
    QCOMPARE(ProgramFolder::Path(), QStringLiteral("/opt/quaxel/stage"));
    QCOMPARE(ProgramFolder::FilePath(QStringLiteral("hubview/hubnames.txt")),
             QStringLiteral("/opt/quaxel/stage/hubview/hubnames.txt"));
    qunsetenv("QUAXEL_PROGRAM_DIR");
}

QTEST_GUILESS_MAIN(TestProgramFolder)
#include "tst_programfolder.moc"
