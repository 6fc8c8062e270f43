// The update scripts as they are written: their exact text for both forms with the
// program started again or not, a program folder holding a blank, a quote, "$" and
// Cyrillic letters, and how they are saved.
#include "ShellQuote.h"
#include "UpdateLists.h"
#include "UpdateScriptWriter.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Has UpdateScriptWriter write its shell scripts for a fixed program folder, process number and
// set of file lists, and compares them with golden texts held here. Expected fits a golden text to
// the test's temporary folder and to the restart choice; CheckScript then looks at permissions and
// has the shell parse the file. The update scripts are never run, so none of the paths need exist.
// ShellQuote, which such a folder name depends on, is tested apart by letting a real shell read
// the words back.
const QString Program = QStringLiteral("/opt/Мои программы/it's $HOME");
const QString Unpacked = Program + QStringLiteral("/Updates/Download/from_0.8.4.0_to_0.9.0.0");
// Lies inside Updates, so the cleanup's single "rm -rf" of that folder removes the backups and the
// downloads together.
const QString Backups = Program + QStringLiteral("/Updates/Backups");
const QString Installer = Program + QStringLiteral("/Updates/Download/quaxel-0.9.0.0-setup.exe");

// Each list holds a path in a subfolder and one without folder part, which is backed
// up into the backups folder itself.
const UpdateLists Lists{{QStringLiteral("/old.dll"), QStringLiteral("/plugins/gone.so")},
                        {QStringLiteral("/plugins/new.so"), QStringLiteral("/readme.txt")},
                        {QStringLiteral("/quaxel"), QStringLiteral("/Modules/Optional/Chronda.so")}};

// The texts with restart on; "@S@" stands for the scripts' folder.
const char* const PatchUpdate = R"sh(#!/bin/sh

while kill -0 4242 2>/dev/null; do sleep 0.2; done
rm -rf '/opt/Мои программы/it'\''s $HOME/Updates/Backups'
mkdir -p '/opt/Мои программы/it'\''s $HOME/Updates/Backups'

mkdir -p '/opt/Мои программы/it'\''s $HOME/Updates/Backups' && cp -f '/opt/Мои программы/it'\''s $HOME/old.dll' '/opt/Мои программы/it'\''s $HOME/Updates/Backups/'
mkdir -p '/opt/Мои программы/it'\''s $HOME/Updates/Backups/plugins' && cp -f '/opt/Мои программы/it'\''s $HOME/plugins/gone.so' '/opt/Мои программы/it'\''s $HOME/Updates/Backups/plugins/'
mkdir -p '/opt/Мои программы/it'\''s $HOME/Updates/Backups' && cp -f '/opt/Мои программы/it'\''s $HOME/quaxel' '/opt/Мои программы/it'\''s $HOME/Updates/Backups/'
mkdir -p '/opt/Мои программы/it'\''s $HOME/Updates/Backups/Modules/Optional' && cp -f '/opt/Мои программы/it'\''s $HOME/Modules/Optional/Chronda.so' '/opt/Мои программы/it'\''s $HOME/Updates/Backups/Modules/Optional/'

rm -f '/opt/Мои программы/it'\''s $HOME/old.dll'
rm -f '/opt/Мои программы/it'\''s $HOME/plugins/gone.so'

mkdir -p '/opt/Мои программы/it'\''s $HOME/plugins' && cp -f '/opt/Мои программы/it'\''s $HOME/Updates/Download/from_0.8.4.0_to_0.9.0.0/plugins/new.so' '/opt/Мои программы/it'\''s $HOME/plugins/'
mkdir -p '/opt/Мои программы/it'\''s $HOME' && cp -f '/opt/Мои программы/it'\''s $HOME/Updates/Download/from_0.8.4.0_to_0.9.0.0/readme.txt' '/opt/Мои программы/it'\''s $HOME/'

'/usr/bin/bspatch' '/opt/Мои программы/it'\''s $HOME/quaxel' '/opt/Мои программы/it'\''s $HOME/Updates/Download/from_0.8.4.0_to_0.9.0.0/quaxel.patched' '/opt/Мои программы/it'\''s $HOME/Updates/Download/from_0.8.4.0_to_0.9.0.0/quaxel.patch' && cp '/opt/Мои программы/it'\''s $HOME/Updates/Download/from_0.8.4.0_to_0.9.0.0/quaxel.patched' '/opt/Мои программы/it'\''s $HOME/quaxel'
'/usr/bin/bspatch' '/opt/Мои программы/it'\''s $HOME/Modules/Optional/Chronda.so' '/opt/Мои программы/it'\''s $HOME/Updates/Download/from_0.8.4.0_to_0.9.0.0/Modules/Optional/Chronda.so.patched' '/opt/Мои программы/it'\''s $HOME/Updates/Download/from_0.8.4.0_to_0.9.0.0/Modules/Optional/Chronda.so.patch' && cp '/opt/Мои программы/it'\''s $HOME/Updates/Download/from_0.8.4.0_to_0.9.0.0/Modules/Optional/Chronda.so.patched' '/opt/Мои программы/it'\''s $HOME/Modules/Optional/Chronda.so'

exec '/opt/Мои программы/it'\''s $HOME/quaxel'

)sh";

// The update in reverse: removed and patched files come back from the backups, then added files
// are deleted. "/plugins/new.so" has no backup because the old version did not have it. There is
// no wait and no program start in this text, so it is the same with and without restart.
const char* const PatchRollback = R"sh(#!/bin/sh

mkdir -p '/opt/Мои программы/it'\''s $HOME' && cp -f '/opt/Мои программы/it'\''s $HOME/Updates/Backups/old.dll' '/opt/Мои программы/it'\''s $HOME/'
mkdir -p '/opt/Мои программы/it'\''s $HOME/plugins' && cp -f '/opt/Мои программы/it'\''s $HOME/Updates/Backups/plugins/gone.so' '/opt/Мои программы/it'\''s $HOME/plugins/'
mkdir -p '/opt/Мои программы/it'\''s $HOME' && cp -f '/opt/Мои программы/it'\''s $HOME/Updates/Backups/quaxel' '/opt/Мои программы/it'\''s $HOME/'
mkdir -p '/opt/Мои программы/it'\''s $HOME/Modules/Optional' && cp -f '/opt/Мои программы/it'\''s $HOME/Updates/Backups/Modules/Optional/Chronda.so' '/opt/Мои программы/it'\''s $HOME/Modules/Optional/'

rm -f '/opt/Мои программы/it'\''s $HOME/plugins/new.so'
rm -f '/opt/Мои программы/it'\''s $HOME/readme.txt'

)sh";

// Deletes the added files, then the Updates folder, then the three scripts, itself last. A shell
// can go on with a script whose file has been removed, since the open file lives on until it is
// closed.
const char* const PatchCleanup = R"sh(#!/bin/sh

rm -f '/opt/Мои программы/it'\''s $HOME/plugins/new.so'
rm -f '/opt/Мои программы/it'\''s $HOME/readme.txt'

rm -rf '/opt/Мои программы/it'\''s $HOME/Updates'
rm -f '@S@/update.sh'
rm -f '@S@/backup.sh'
rm -f '@S@/uninstall.sh'
)sh";

// The order matters. "kill -0" sends no signal and only asks whether process 4242 still exists, so
// nothing is touched while the program runs. The user data is copied away before the old
// uninstaller runs and put back after the new installer. The "mkdir -p" must precede the "mv"
// lines, since moving a file to a missing folder's path would rename the file instead. "exec"
// replaces the shell, so it has to be the last command.
const char* const InstallerUpdate = R"sh(#!/bin/sh

while kill -0 4242 2>/dev/null; do sleep 0.2; done
mkdir -p '/opt/Мои программы/it'\''s $HOME/Updates/Backups' && cp -f '/opt/Мои программы/it'\''s $HOME/userdata.bf' '/opt/Мои программы/it'\''s $HOME/Updates/Backups/'
mv -f '/opt/Мои программы/it'\''s $HOME/uninstall.sh' '/opt/Мои программы/it'\''s $HOME/Updates/Backups'
mv -f '/opt/Мои программы/it'\''s $HOME/unins000.exe' '/opt/Мои программы/it'\''s $HOME/Updates/Backups'
mv -f '/opt/Мои программы/it'\''s $HOME/unins000.dat' '/opt/Мои программы/it'\''s $HOME/Updates/Backups'
'/opt/Мои программы/it'\''s $HOME/Updates/Backups/unins000.exe' /SILENT /NORESTART

chmod u+x '/opt/Мои программы/it'\''s $HOME/Updates/Download/quaxel-0.9.0.0-setup.exe'
'/opt/Мои программы/it'\''s $HOME/Updates/Download/quaxel-0.9.0.0-setup.exe' /SP- /SILENT /NOCANCEL /NORESTART /NOICONS

mkdir -p '/opt/Мои программы/it'\''s $HOME' && cp -f '/opt/Мои программы/it'\''s $HOME/Updates/Backups/userdata.bf' '/opt/Мои программы/it'\''s $HOME/'
mv -f '/opt/Мои программы/it'\''s $HOME/Updates/Backups/uninstall.sh' '/opt/Мои программы/it'\''s $HOME'
exec '/opt/Мои программы/it'\''s $HOME/quaxel'

)sh";

// This form has no rollback script, so only two script files are deleted here, against three for
// the patch form.
const char* const InstallerCleanup = R"sh(rm -rf '/opt/Мои программы/it'\''s $HOME/Updates'
rm -f '@S@/update.sh'
rm -f '@S@/uninstall.sh'
)sh";

// A file that cannot be opened reads as empty. As no golden text is empty, a script that was not
// written fails the comparison.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The golden text for these scripts: the call of the program left out without restart.
QByteArray Expected(const char* text, const QString& folder, bool restart)
{
    // The folder is put in as it is, between quotes already in the text, so this fits only a
    // folder path without a single quote.
    QString expected = QString::fromUtf8(text).replace(QStringLiteral("@S@"), folder);
    // MultilineOption lets "^" match at each line start, and the pattern takes the line break
    // along, so the whole "exec" line goes while the blank line after it stays. Texts without such
    // a line pass through unchanged.
    if (!restart)
        expected.remove(QRegularExpression(QStringLiteral("^exec .*\\n"), QRegularExpression::MultilineOption));
    return expected.toUtf8();
}

} // namespace

class TestFendralScripts : public QObject
{
    Q_OBJECT
private slots:
    void patchScripts_data();
    void patchScripts();
    void installerScripts_data();
    void installerScripts();
    void quoting_data();
    void quoting();
    void unwritableFolderLeavesNoScript();

private:
    // Each script's own permissions and syntax.
    void CheckScript(const QString& path);
};

// A failed check leaves only this helper: the test is marked as failed, but the caller goes on to
// the next script.
void TestFendralScripts::CheckScript(const QString& path)
{
    // On Unix Qt reports the current user's rights beside the owner's, so those two bits are
    // masked out. What remains must be exactly read and write for the owner; an execute bit or any
    // right for group or others fails.
    QCOMPARE(QFileInfo(path).permissions() & ~(QFile::ReadUser | QFile::WriteUser),
             QFile::ReadOwner | QFile::WriteOwner);
    QProcess shell;
    // "-n" makes the shell read and parse the script without carrying out its commands.
    shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-n"), path});
    QVERIFY(shell.waitForFinished());
    QCOMPARE(shell.exitCode(), 0);
}

void TestFendralScripts::patchScripts_data()
{
    QTest::addColumn<bool>("restart");
    QTest::newRow("restart") << true;
    QTest::newRow("no restart") << false;
}

void TestFendralScripts::patchScripts()
{
    QFETCH(bool, restart);
    QTemporaryDir dir;
    const QString update = dir.filePath(QStringLiteral("update.sh"));
    const QString rollback = dir.filePath(QStringLiteral("backup.sh"));
    const QString cleanup = dir.filePath(QStringLiteral("uninstall.sh"));
    // The name becomes the "exec" line's program and 4242 the process the update script waits for;
    // both stand in the golden texts and must change with them.
    const UpdateScriptWriter writer(Program, QStringLiteral("quaxel"), 4242);
    QVERIFY(writer.WritePatchScripts(update, rollback, cleanup, Unpacked, Backups, restart, Lists,
                                     QStringLiteral("/usr/bin/bspatch")));
    QCOMPARE(QString::fromUtf8(ReadAll(update)), QString::fromUtf8(Expected(PatchUpdate, dir.path(), restart)));
    QCOMPARE(QString::fromUtf8(ReadAll(rollback)), QString::fromUtf8(Expected(PatchRollback, dir.path(), restart)));
    QCOMPARE(QString::fromUtf8(ReadAll(cleanup)), QString::fromUtf8(Expected(PatchCleanup, dir.path(), restart)));
    for (const QString& script : {update, rollback, cleanup})
        CheckScript(script);
}

void TestFendralScripts::installerScripts_data()
{
    // The same two rows serve both forms, so a row added for the patch scripts also runs here.
    patchScripts_data();
}

void TestFendralScripts::installerScripts()
{
    QFETCH(bool, restart);
    QTemporaryDir dir;
    const QString update = dir.filePath(QStringLiteral("update.sh"));
    const QString cleanup = dir.filePath(QStringLiteral("uninstall.sh"));
    const UpdateScriptWriter writer(Program, QStringLiteral("quaxel"), 4242);
    QVERIFY(writer.WriteInstallerScripts(update, cleanup, Installer, Backups, restart));
    QCOMPARE(QString::fromUtf8(ReadAll(update)), QString::fromUtf8(Expected(InstallerUpdate, dir.path(), restart)));
    QCOMPARE(QString::fromUtf8(ReadAll(cleanup)), QString::fromUtf8(Expected(InstallerCleanup, dir.path(), restart)));
    // The installer form must not leave a rollback script, as it has none to offer.
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("backup.sh"))));
    for (const QString& script : {update, cleanup})
        CheckScript(script);
}

void TestFendralScripts::quoting_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("plain") << "/opt/quaxel";
    QTest::newRow("blank") << "/opt/my programs";
    // A single quote cannot stand inside single quotes, so the word is closed, an escaped quote
    // added and the word opened again, as in the golden texts: 'it'\''s'.
    QTest::newRow("quote") << "it's";
    QTest::newRow("quotes only") << "''";
    // Outside single quotes the shell would replace all three of these with a command's output or
    // a variable's value.
    QTest::newRow("dollar and backquote") << "$(rm -rf ~)`id`$HOME";
    QTest::newRow("backslash") << "a\\b\\'c";
    // The final line break counts as well. It survives because the output is read straight from
    // the process; a shell's own "$(...)" would strip it.
    QTest::newRow("line break") << "a\nexec rm -rf /\n";
    QTest::newRow("Cyrillic") << "Программы";
    QTest::newRow("empty") << "";
}

void TestFendralScripts::quoting()
{
    // The shell reads the quoted word back as exactly the value.
    QFETCH(QString, value);
    QProcess shell;
    // "%s" prints its argument without reading backslashes in it and adds no line break, so the
    // output is the word and nothing more.
    shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("printf %s ") + ShellQuote(value)});
    QVERIFY(shell.waitForFinished());
    QCOMPARE(QString::fromUtf8(shell.readAllStandardOutput()), value);
}

void TestFendralScripts::unwritableFolderLeavesNoScript()
{
    QTemporaryDir dir;
    const QString update = dir.filePath(QStringLiteral("update.sh"));
    const QString rollback = dir.filePath(QStringLiteral("backup.sh"));
    // Only the last path lies in a folder that does not exist; the other two could be written
    // without trouble.
    const QString cleanup = dir.filePath(QStringLiteral("missing/uninstall.sh"));
    const UpdateScriptWriter writer(Program, QStringLiteral("quaxel"), 4242);
    // One script that cannot be saved fails the whole call, for the installer form below as well.
    QVERIFY(!writer.WritePatchScripts(update, rollback, cleanup, Unpacked, Backups, true, Lists,
                                      QStringLiteral("/usr/bin/bspatch")));
    QVERIFY(!writer.WriteInstallerScripts(update, cleanup, Installer, Backups, true));
    // Scripts that had already been written must be gone too, so a half set is not left to be run,
    // and the missing folder is not created.
    QVERIFY(QDir(dir.path()).isEmpty());
}

QTEST_GUILESS_MAIN(TestFendralScripts)
#include "tst_fendralscripts.moc"
