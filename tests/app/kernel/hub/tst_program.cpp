// The real program, started on a copy of the staged program folder with a driver preloaded
// that answers its boxes and the login and records what it saw.
#include "ConfigDocument.h"
#include "ConfigFileFormat.h"
#include "TestPaths.h"
#include "UserFileFixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTest>
#include <QUdpSocket>

namespace {

// The test run has to set this variable to the folder with the driver and the recorder module.
// initTestCase() fails early if the driver is not there.
QString PluginDir()
{
    return qEnvironmentVariable("QUAXEL_KERNEL_PLUGIN_DIR");
}

void CopyFolder(const QString& from, const QString& to)
{
    // Only files are listed, so folders without files are not recreated. The path relative to the
    // source keeps the subfolder structure.
    QDirIterator it(from, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(source);
        // QFile::copy() neither creates folders nor overwrites an existing file, so the folder is
        // made first and the caller has to start from an empty target.
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::copy(source, target);
    }
}

int FreeUdpPort()
{
    QUdpSocket socket;
    // Port 0 lets the system choose a free port. The socket closes on return, which leaves the
    // number for the program to bind.
    socket.bind(QHostAddress::LocalHost, 0);
    return socket.localPort();
}

struct Run
{
    // Stays -1 if the program did not finish in time, and becomes -2 if it crashed, so neither can
    // be mistaken for the codes 0 and 1 the tests expect.
    int exitCode = -1;
    QStringList journal;
};

class tst_program : public QObject
{
    Q_OBJECT

private:
    // A copy of the staged folder without its modules and user file.
    QString MakeFolder(const QString& name)
    {
        const QString folder = QDir(TestPaths::Scratch()).filePath(name);
        // Removes what an earlier run left, because CopyFolder() would not replace files that
        // already exist.
        QDir(folder).removeRecursively();
        CopyFolder(TestPaths::StageDir(), folder);
        QDir(folder + QStringLiteral("/Modules/Optional")).removeRecursively();
        QDir().mkpath(folder + QStringLiteral("/Modules/Optional"));
        QFile::remove(folder + QStringLiteral("/userdata.bf"));
        // With the saved state gone, finding this file after a run proves that the run itself
        // wrote it.
        QFile::remove(folder + QStringLiteral("/ToolbarsState.bin"));
        return folder;
    }

    void WriteUsers(const QString& folder)
    {
        QFile file(UserFileFixture::FilePath(folder));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // An entry reads name:password:level, and the guest has an empty password. The oper
        // account with level 3 is the one the window's status line calls a senior operator.
        file.write(UserFileFixture::Encode(
            {QStringLiteral("root:rootpw:5"), QStringLiteral("guest::1"), QStringLiteral("oper:operpw:3")}));
    }

    void AddRecorderModule(const QString& folder)
    {
        QVERIFY(QFile::copy(PluginDir() + QStringLiteral("/tst_kernel_module.so"),
                            folder + QStringLiteral("/Modules/Optional/tst_kernel_module.so")));
    }

    Run Start(const QString& folder, const QString& login = QStringLiteral("oper:operpw"))
    {
        // The journal lies beside the program folder and not in it. An old one is removed first,
        // since otherwise a run that wrote nothing would be judged by the lines of the run before.
        const QString journal = folder + QStringLiteral(".journal");
        QFile::remove(journal);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QUAXEL_PROGRAM_DIR"), folder);
        env.insert(QStringLiteral("QUAXEL_TEST_JOURNAL"), journal);
        env.insert(QStringLiteral("QUAXEL_TEST_LOGIN"), login);
        // Whatever keyring runs on this machine stays out of reach.
        env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        // Loads the driver into the program ahead of its other libraries. Without it nobody would
        // answer the boxes or the login, and the run would last until the timeout.
        env.insert(QStringLiteral("LD_PRELOAD"), PluginDir() + QStringLiteral("/tst_program_driver.so"));
        QProcess program;
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        // The executable is the staged one, not the copy; the variable set above makes it work on
        // the prepared folder.
        program.start(TestPaths::StageDir() + QStringLiteral("/quaxel"), {});
        Run run;
        // Two minutes guard against a program stuck in a dialog. After the kill the second wait
        // lets the process end before QProcess is destroyed, and the run returns with its initial
        // -1 and an empty journal.
        if (!program.waitForFinished(120000)) {
            program.kill();
            program.waitForFinished();
            return run;
        }
        run.exitCode = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -2;
        QFile file(journal);
        if (file.open(QIODevice::ReadOnly | QIODevice::Text))
            run.journal = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        return run;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(QFile::exists(TestPaths::StageDir() + QStringLiteral("/quaxel")));
        QVERIFY(QFile::exists(PluginDir() + QStringLiteral("/tst_program_driver.so")));
        // A free trap port, so that no box about an occupied port comes up.
        QSettings settings(QStringLiteral("Zelvane-group"), QStringLiteral("Quaxel"));
        // This goes to the user's settings and not to a program folder, so it holds for all later
        // starts. The settings object writes it out when it is destroyed at the end of this
        // function.
        settings.setValue(QStringLiteral("SNMP/TrapPort"), FreeUdpPort());
    }

    void noUserFileEndsWithCode1()
    {
        const QString folder = MakeFolder(QStringLiteral("nouserfile"));
        AddRecorderModule(folder);
        const Run run = Start(folder);
        QCOMPARE(run.exitCode, 1);
        // The box is the only entry: although the recorder module is in place, it records nothing,
        // so the start ends before the module takes part. No window opens, and so no toolbar state
        // is saved.
        QCOMPARE(run.journal,
                 QStringList{QStringLiteral("box 3 Инициализация ядра: критическая ошибка | "
                                            "[Критично] Не удается инициализировать подсистему авторизации.")});
        QVERIFY(!QFile::exists(folder + QStringLiteral("/ToolbarsState.bin")));
    }

    void brokenModulesGiveOneWarning()
    {
        const QString folder = MakeFolder(QStringLiteral("broken"));
        WriteUsers(folder);
        for (const char* name : {"/Modules/Optional/a_broken.so", "/Modules/Optional/b_broken.so"}) {
            QFile file(folder + QLatin1String(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("not a library");
        }
        const Run run = Start(folder);
        QCOMPARE(run.exitCode, 0);
        QVERIFY(!run.journal.isEmpty());
        const QString first = run.journal.first();
        QVERIFY2(first.startsWith(QStringLiteral("box 2 Инициализация ядра: предупреждение | [Предупреждение] ")),
                 qPrintable(first));
        // The journal keeps an entry on one line, so a line break inside a box appears as a
        // backslash and an n. Cutting off the title and splitting there gives one line for each
        // broken library.
        const QStringList lines = first.section(QStringLiteral(" | "), 1).split(QStringLiteral("\\n"));
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines.at(0).contains(QStringLiteral("a_broken.so")));
        QVERIFY(lines.at(1).startsWith(QStringLiteral("[Предупреждение] ")));
        QVERIFY(lines.at(1).contains(QStringLiteral("b_broken.so")));
        // Both failures share a single box, and the start then goes on to a maximized window and
        // exit code 0.
        QCOMPARE(run.journal.filter(QStringLiteral("box ")).size(), 1);
        QVERIFY(run.journal.contains(QStringLiteral("window maximized=1")));
    }

    void normalStartLoginAndShutdownOrder()
    {
        const QString folder = MakeFolder(QStringLiteral("normal"));
        WriteUsers(folder);
        AddRecorderModule(folder);
        const Run run = Start(folder);
        QCOMPARE(run.exitCode, 0);
        const QStringList expected{
            QStringLiteral("Action_NewConfig text= closing=0 eventTypes=set snapshot=0"),
            QStringLiteral("login oper"),
            QStringLiteral("window maximized=1"),
            QStringLiteral("status  oper | Старший оператор "),
        };
        // The journal is compared piece by piece: the first two expected lines match entries 0 and
        // 1, entry 2 is checked by itself, and the other two expected lines match entries 3 and 4.
        QCOMPARE(run.journal.mid(0, 2), expected.mid(0, 2));
        // The configuration module hears of the login before anything else happens.
        QCOMPARE(run.journal.at(2), QStringLiteral("Action_LoggedIn text= closing=0 eventTypes=set snapshot=0"));
        QCOMPARE(run.journal.mid(3, 2), expected.mid(2));
        QCOMPARE(run.journal.size(), 8);
        // On closing the module is asked to save, with closing=1, before it gets its shutdown
        // notice and is deleted. The snapshot value varies, so the prefix is compared and the
        // number after the last equals sign only has to be above zero.
        QVERIFY2(run.journal.at(5).startsWith(
                     QStringLiteral("Action_SaveConfig_GUI text= closing=1 eventTypes=null snapshot=")),
                 qPrintable(run.journal.at(5)));
        QVERIFY(run.journal.at(5).section(QLatin1Char('='), -1).toInt() > 0);
        QCOMPARE(run.journal.at(6), QStringLiteral("module shutdown"));
        QCOMPARE(run.journal.at(7), QStringLiteral("module deleted"));
        QFile state(folder + QStringLiteral("/ToolbarsState.bin"));
        QVERIFY(state.open(QIODevice::ReadOnly));
        QVERIFY(state.size() > 4);
    }

    void commandLineConsentAfterLogin_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<bool>("asked");
        // Login strings are name:password, so "guest:" is the guest with an empty password.
        QTest::newRow("senior operator") << "oper:operpw" << true;
        QTest::newRow("guest") << "guest:" << false;
    }

    void commandLineConsentAfterLogin()
    {
        // The last configuration, loaded at start, runs a program that this user never
        // allowed: only a user who may edit event types is asked, once logged in.
        QFETCH(QString, login);
        QFETCH(bool, asked);
        const QString folder = MakeFolder(QStringLiteral("consent"));
        WriteUsers(folder);
        // MakeFolder() leaves the module folder empty, so the real configuration module has to be
        // put back; it is needed to load the file written below.
        QVERIFY(QFile::copy(TestPaths::StageDir() + QStringLiteral("/Modules/Optional/Configuration.so"),
                            folder + QStringLiteral("/Modules/Optional/Configuration.so")));
        ConfigDocument document;
        document.secretsId = QUuid::createUuid();
        EventTypeProperties type(QString(), QStringLiteral("zelvaneQuaxelEventPollBad"));
        type.runCommandLine = true;
        type.commandLine = QStringLiteral("/bin/true --from-a-file");
        document.eventTypes.append(type);
        const QString path = folder + QStringLiteral(".qxc");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(ConfigFileFormat::Write(document));
        // Closing writes out the buffered data, so that the program started later reads a complete
        // file.
        file.close();
        QSettings settings(QStringLiteral("Zelvane-group"), QStringLiteral("Quaxel"));
        settings.setValue(QStringLiteral("LastConfigFileName"), path);
        settings.setValue(QStringLiteral("LastConfigAutoLoad"), 1);
        // An acceptance kept from an earlier run could answer the question in advance, so it is
        // dropped. sync() then stores the changes before the other process reads them.
        settings.remove(QStringLiteral("AcceptedCommandLines"));
        settings.sync();

        const Run run = Start(folder, login);
        QCOMPARE(run.exitCode, 0);
        const qsizetype loggedIn = run.journal.indexOf(QStringLiteral("login ") + login.section(u':', 0, 0));
        QVERIFY2(loggedIn >= 0, qPrintable(run.journal.join(u'\n')));
        // indexOf() gives -1 when no such dialog came up, so consent >= 0 tells whether the user
        // was asked. Position 0 would count as asked too, which is why the order against the login
        // is checked separately.
        const qsizetype consent = run.journal.indexOf(QStringLiteral("dialog ConsentDialog"));
        QCOMPARE(consent >= 0, asked);
        if (asked)
            QVERIFY2(consent > loggedIn, qPrintable(run.journal.join(u'\n')));
    }
};

} // namespace

// The test process shows no widgets itself, they all belong to the program it starts, so an
// application object without a GUI is enough.
QTEST_GUILESS_MAIN(tst_program)
#include "tst_program.moc"
