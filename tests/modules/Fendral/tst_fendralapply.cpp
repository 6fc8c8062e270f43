// Applying a downloaded update in a temporary program folder: every refusal comes before
// anything is written or started and leaves the installation as it was; an accepted
// update writes its scripts, starts the main one stopped and closes every window.
#include "FileEntry.h"
#include "ModalBoxAnswerer.h"
#include "PatchArchive.h"
#include "SigningTool.h"
#include "SuspendedProcess.h"
#include "UpdateApplication.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/wait.h>

#include <csignal>
#include <memory>

namespace {

const QString Version = QStringLiteral("0.9.0.0");
const QString PatchName = QStringLiteral("from_0.8.4.0_to_0.9.0.0.7z");
const QString CannotStart = QStringLiteral("Не удается приступить к применению обновления.");

// One value for each row of refusals_data; refusals() prepares the matching situation in its
// switch.
enum class Refusal
{
    MissingFile,
    UnsafeLine,
    EmptySegment,
    MissingAddSource,
    RejectedArchive,
    NoExtractor,
    NoPatcher,
};

// Every file below folder with its contents, except those below skipped.
QMap<QString, QByteArray> Tree(const QString& folder, const QString& skipped)
{
    QMap<QString, QByteArray> tree;
    QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(folder).relativeFilePath(path);
        // This compares the start of the text, so "Updates/Download" leaves out that folder itself
        // and whatever lies below it.
        if (relative.startsWith(skipped))
            continue;
        QFile file(path);
        // A folder cannot be opened as a file and gets a marker instead, so even an empty folder
        // that appears or vanishes changes the map.
        tree.insert(relative, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<folder>"));
    }
    return tree;
}

// The state letter the kernel reports for the process, or 0 when there is no such process.
char ProcessState(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = stat.readAll();
    // The program name stands in parentheses and may hold spaces or parentheses itself, so the
    // search starts at the last one. In "123 (update.sh) T 1" that is index 14, and the state is
    // at 16.
    return text.at(text.lastIndexOf(')') + 2);
}

} // namespace

class TestFendralApply : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void refusals_data();
    void refusals();
    void patchStartsTheScriptStopped();
    void installerStartsTheScriptStopped();

private:
    QString Download() const { return m_program + QStringLiteral("/Updates/Download"); }
    // The file saved in the download folder as the dialog saves it, signed for the list.
    FileEntry Offer(const QString& name, const QByteArray& bytes);
    // A patch archive of these files (lists included) in the download folder.
    FileEntry OfferPatch(const QMap<QString, QByteArray>& files);
    // A folder for PATH holding only these system programs.
    QString PathWith(const QStringList& programs);
    void StopScript();

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_program;
    // PATH as it was before the test, since some refusals replace it.
    QByteArray m_path;
    // Filled by UpdateApplication through the pointer it is given; it stays null when no script
    // was started.
    std::unique_ptr<SuspendedProcess> m_script;
    ModalBoxAnswerer m_boxes;
};

// Runs before each data row too, so every refusal begins with a new program folder.
void TestFendralApply::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // A shell would split this name at its spaces and misread its apostrophe wherever it stood
    // unquoted.
    m_program = m_dir->filePath(QStringLiteral("it's the program"));
    QVERIFY(PatchArchive::WriteFiles(m_program, {{QStringLiteral("quaxel"), "old program"},
                                                 {QStringLiteral("lib/core.so"), "old core"},
                                                 {QStringLiteral("userdata.bf"), "users"}}));
    QVERIFY(QDir().mkpath(Download()));
    QVERIFY(QDir().mkpath(m_program + QStringLiteral("/Updates/Backups")));
    m_path = qgetenv("PATH");
    m_boxes.Clear();
}

// Runs after a failed test as well, so a narrowed PATH or a stopped script does not reach the next
// one.
void TestFendralApply::cleanup()
{
    qputenv("PATH", m_path);
    StopScript();
}

void TestFendralApply::StopScript()
{
    if (!m_script)
        return;
    // SIGKILL ends even a stopped process, whereas SIGTERM would stay pending until it was
    // continued. The waitpid then reaps the child so that no zombie remains.
    kill(m_script->Pid(), SIGKILL);
    waitpid(m_script->Pid(), nullptr, 0);
    m_script.reset();
}

FileEntry TestFendralApply::Offer(const QString& name, const QByteArray& bytes)
{
    const QString path = Download() + QLatin1Char('/') + name;
    // The file has to be written first, because the signature below is made from it.
    PatchArchive::WriteFiles(Download(), {{name, bytes}});
    return FileEntry{name, int(bytes.size()), Version,
                     QByteArray::fromBase64(SigningTool::Sign(path, Version).toLatin1())};
}

// An entry with an empty name reports that the archive could not be built; refusals() checks for
// it.
FileEntry TestFendralApply::OfferPatch(const QMap<QString, QByteArray>& files)
{
    const QString folder = m_dir->filePath(QStringLiteral("work/from_0.8.4.0_to_0.9.0.0"));
    // Files left from an earlier call would otherwise be packed too.
    QDir(folder).removeRecursively();
    if (!PatchArchive::WriteFiles(folder, files))
        return FileEntry();
    const QString archive = m_dir->filePath(QStringLiteral("work/") + PatchName);
    // The command 7z a adds to an archive that exists, so the old one has to go.
    QFile::remove(archive);
    if (!PatchArchive::Pack(folder, archive))
        return FileEntry();
    QFile packed(archive);
    packed.open(QIODevice::ReadOnly);
    // Size and signature are taken from the packed archive, not from the files in it.
    return Offer(PatchName, packed.readAll());
}

QString TestFendralApply::PathWith(const QStringList& programs)
{
    const QString bin = m_dir->filePath(QStringLiteral("bin"));
    QDir().mkpath(bin);
    // With PATH set to this folder alone, a program that is not linked here cannot be found by
    // name.
    for (const QString& program : programs)
        QFile::link(QStringLiteral("/usr/bin/") + program, bin + QLatin1Char('/') + program);
    return bin;
}

// Apart from the missing file, the rows expect the same general message, so the text does not tell
// which check refused.
void TestFendralApply::refusals_data()
{
    QTest::addColumn<Refusal>("refusal");
    QTest::addColumn<QString>("text");
    QTest::newRow("missing file") << Refusal::MissingFile << "Отсутствует файл обновления.";
    QTest::newRow("unsafe line") << Refusal::UnsafeLine << CannotStart;
    QTest::newRow("empty segment") << Refusal::EmptySegment << CannotStart;
    QTest::newRow("missing addlist source") << Refusal::MissingAddSource << CannotStart;
    QTest::newRow("archive that 7z rejects") << Refusal::RejectedArchive << CannotStart;
    QTest::newRow("no extractor") << Refusal::NoExtractor << CannotStart;
    QTest::newRow("no patch applier for a patch") << Refusal::NoPatcher << CannotStart;
}

void TestFendralApply::refusals()
{
    QFETCH(Refusal, refusal);
    QFETCH(QString, text);
    FileEntry entry;
    switch (refusal) {
    case Refusal::MissingFile:
        entry = OfferPatch({{QStringLiteral("addlist"), "/new.txt\n"}, {QStringLiteral("new.txt"), "new"}});
        // The entry keeps its correct size and signature; only the file it names is gone.
        QVERIFY(QFile::remove(Download() + QLatin1Char('/') + PatchName));
        break;
    case Refusal::UnsafeLine:
        // The first line is acceptable and names an existing file. The second climbs out of the
        // program folder, and the tree comparison shows that the first was not carried out either.
        entry = OfferPatch({{QStringLiteral("deletelist"), "/lib/core.so\n/../outside\n"}});
        break;
    case Refusal::EmptySegment:
        // The file system would take the double slash as a single one and find the file, yet the
        // empty segment must be refused.
        entry = OfferPatch({{QStringLiteral("deletelist"), "/lib//core.so\n"}});
        break;
    case Refusal::MissingAddSource:
        // The archive holds new.txt but not lib/extra.so, so one of the two sources is missing.
        entry =
            OfferPatch({{QStringLiteral("addlist"), "/new.txt\n/lib/extra.so\n"}, {QStringLiteral("new.txt"), "new"}});
        break;
    case Refusal::RejectedArchive:
        // The signature is genuine for these bytes, so it is the unpacking that fails.
        entry = Offer(PatchName, QByteArray(5000, 'x'));
        break;
    case Refusal::NoExtractor:
        entry = OfferPatch({{QStringLiteral("addlist"), "/new.txt\n"}, {QStringLiteral("new.txt"), "new"}});
        // PATH is narrowed only after OfferPatch, which needs 7z itself to pack.
        qputenv("PATH", QFile::encodeName(PathWith({QStringLiteral("bspatch")})));
        break;
    case Refusal::NoPatcher:
        // The archive unpacks, since 7z stays reachable, but it holds a patch and bspatch cannot
        // be found. The patch's bytes need not be real for that.
        entry = OfferPatch({{QStringLiteral("patchlist"), "/quaxel\n"}, {QStringLiteral("quaxel.patch"), "patch"}});
        qputenv("PATH", QFile::encodeName(PathWith({QStringLiteral("7z")})));
        break;
    }
    QVERIFY(!entry.name.isEmpty());
    // Taken after the preparation, so only changes made by ApplyUpdate count. The download folder
    // is left out, as archives are unpacked there.
    const QMap<QString, QByteArray> before = Tree(m_program, QStringLiteral("Updates/Download"));

    QWidget window;
    window.show();
    // Arranged beforehand, because the box appears while ApplyUpdate is running.
    m_boxes.AnswerBoxes(QMessageBox::Ok);
    UpdateApplication(&window, SigningTool::TestPublicKey(), &m_script).ApplyUpdate(m_program, {entry}, true);
    QCOMPARE(m_boxes.SeenBoxes().size(), 1);
    QCOMPARE(m_boxes.SeenBoxes()[0].title, QStringLiteral("Обновление"));
    QCOMPARE(m_boxes.SeenBoxes()[0].text, text);
    QVERIFY(!m_script);
    QVERIFY(window.isVisible());
    QCOMPARE(Tree(m_program, QStringLiteral("Updates/Download")), before);
}

void TestFendralApply::patchStartsTheScriptStopped()
{
    // The program folder's own extractor comes before the system's.
    QVERIFY(PatchArchive::WriteFiles(m_program,
                                     {{QStringLiteral("Apps/7z"), "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.args\"\n"
                                                                  "cat > \"$0.stdin\"\nexec 7z \"$@\"\n"}}));
    // WriteFiles sets no execute bit. The wrapper records its arguments and its input, then hands
    // over to the 7z found through PATH, so the archive is really unpacked.
    QVERIFY(QFile::setPermissions(m_program + QStringLiteral("/Apps/7z"), QFile::ReadOwner | QFile::ExeOwner));
    const FileEntry entry = OfferPatch({{QStringLiteral("addlist"), "/new.txt\n"},
                                        {QStringLiteral("new.txt"), "new"},
                                        {QStringLiteral("deletelist"), "/lib/core.so\n"}});
    QWidget window;
    window.show();
    UpdateApplication(&window, SigningTool::TestPublicKey(), &m_script).ApplyUpdate(m_program, {entry}, true);
    QVERIFY(m_boxes.SeenBoxes().isEmpty());
    QVERIFY(!window.isVisible());
    QVERIFY(m_script);
    // T is the state of a process stopped by a signal.
    QCOMPARE(ProcessState(m_script->Pid()), 'T');

    QFile arguments(m_program + QStringLiteral("/Apps/7z.args"));
    QVERIFY(arguments.open(QIODevice::ReadOnly));
    // The wrapper writes one argument to a line: extract with paths, from the archive, into the
    // download folder, overwriting without a question.
    QCOMPARE(QString::fromUtf8(arguments.readAll()),
             QStringLiteral("x\n%1/%2\n-o%1\n-aoa\n").arg(Download(), PatchName));
    QCOMPARE(QFileInfo(m_program + QStringLiteral("/Apps/7z.stdin")).size(), 0);
    for (const char* script : {"update.sh", "backup.sh", "uninstall.sh"})
        QVERIFY(QFile::exists(m_program + QLatin1Char('/') + QLatin1String(script)));
    // The deletelist names this file, but the script is still stopped, so the eight bytes of "old
    // core" remain.
    QCOMPARE(QFile(m_program + QStringLiteral("/lib/core.so")).size(), qint64(8));
}

void TestFendralApply::installerStartsTheScriptStopped()
{
    // The upper-case extension must be recognised as an installer too.
    const FileEntry entry = Offer(QStringLiteral("quaxel-0.9.0.0-setup.EXE"), "#!/bin/sh\n");
    QWidget window;
    window.show();
    UpdateApplication(&window, SigningTool::TestPublicKey(), &m_script)
        .ApplyUpdate(
            m_program,
            {FileEntry{QStringLiteral("../Windows_exe/") + entry.name, entry.size, entry.version, entry.signature}},
            false);
    QVERIFY(m_boxes.SeenBoxes().isEmpty());
    QVERIFY(!window.isVisible());
    QVERIFY(m_script);
    QCOMPARE(ProcessState(m_script->Pid()), 'T');
    QVERIFY(QFile::exists(m_program + QStringLiteral("/update.sh")));
    QVERIFY(QFile::exists(m_program + QStringLiteral("/uninstall.sh")));
    // An installer run writes no backup script, unlike a patch run.
    QVERIFY(!QFile::exists(m_program + QStringLiteral("/backup.sh")));
}

QTEST_MAIN(TestFendralApply)
#include "tst_fendralapply.moc"
