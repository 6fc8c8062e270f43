// End to end with the real tools: a host process runs the real plug-in, downloads a
// signed update from a real FTP server on loopback, starts the update script stopped and
// ends through the modules' shutdown, writing its user file last. The script waits for
// it, applies the update and starts the program again (a stub that records its start).
#include "FtpConnection.h"
#include "FtpTestServer.h"
#include "PatchArchive.h"
#include "SigningTool.h"
#include "TestCertificate.h"
#include "TestPaths.h"
#include "UpdateServerAccount.h"
#include "UpdateServerTree.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString User = QStringLiteral("quaxel");
const QString Password = QStringLiteral("e2e-pass");
const QString Version = QStringLiteral("0.9.0.0");
const QString Host = QStringLiteral("fendral_testhost");

// The program as the update restarts it: it records that it started.
const QByteArray RestartStub = "#!/bin/sh\n"
                               "echo \"program started $*\" >> \"$QUAXEL_PROGRAM_DIR/order.log\"\n"
                               "touch \"$QUAXEL_PROGRAM_DIR/restarted\"\n";

QByteArray Bytes(int size, int seed)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * seed) ^ (i >> 5));
    return bytes;
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every file below folder with its contents, except the names given.
QMap<QString, QByteArray> Tree(const QString& folder, const QStringList& except)
{
    QMap<QString, QByteArray> tree;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString relative = QDir(folder).relativeFilePath(it.next());
        if (!except.contains(relative.section(QLatin1Char('/'), 0, 0)))
            tree.insert(relative, ReadAll(it.filePath()));
    }
    return tree;
}

bool MakeExecutable(const QString& path)
{
    return QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
}

} // namespace

class TestFendralEndToEnd : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void patchIsAppliedAfterTheProgramEnds();
    void releaseIsInstalledAfterTheProgramEnds();

private:
    // Runs the host until it has ended and the program has been started again.
    void RunHost();
    QString InProgram(const QString& relative) const { return m_program + QLatin1Char('/') + relative; }

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_program;
    std::unique_ptr<UpdateServerTree> m_tree;
    TestCertificate m_certificate;
    std::unique_ptr<FtpTestServer> m_server;
};

void TestFendralEndToEnd::initTestCase()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Zelvane-group"));
    QCoreApplication::setApplicationName(QStringLiteral("Quaxel"));
}

void TestFendralEndToEnd::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // The scripts must keep a blank and a quote in the folder's name intact.
    m_program = m_dir->filePath(QStringLiteral("it's the program"));
    QVERIFY(PatchArchive::WriteFiles(m_program, {{Host, RestartStub}, {QStringLiteral("userdata.bf"), "before"}}));
    QVERIFY(MakeExecutable(InProgram(Host)));
    QVERIFY(QDir().mkpath(InProgram(QStringLiteral("Updates/Download"))));
    QVERIFY(QDir().mkpath(InProgram(QStringLiteral("Updates/Backups"))));

    m_tree = std::make_unique<UpdateServerTree>(m_dir->filePath(QStringLiteral("server")));
    m_server = std::make_unique<FtpTestServer>();
    // The password travels inside TLS, to a certificate the host is told to trust.
    QVERIFY(m_certificate.Create(m_dir->path()));
    QVERIFY(m_server->Start(m_tree->Root(), User, Password, {.tlsPem = m_certificate.ServerPem()}));
    QSettings settings;
    settings.clear();
    settings.setValue(QLatin1String(UpdateServerAccount::HostKey), QStringLiteral("127.0.0.1"));
    settings.setValue(QLatin1String(UpdateServerAccount::PortKey), m_server->Port());
    settings.setValue(QLatin1String(UpdateServerAccount::UserKey), User);
    // As an installation delivers it: in the clear, to be moved into the secret store.
    settings.setValue(QLatin1String(UpdateServerAccount::PasswordKey), Password);
}

void TestFendralEndToEnd::RunHost()
{
    QProcess host;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QUAXEL_PROGRAM_DIR"), m_program);
    environment.insert(QLatin1String(FtpConnection::ExtraCaVariable), m_certificate.CaFile());
    host.setProcessEnvironment(environment);
    host.setProcessChannelMode(QProcess::ForwardedChannels);
    host.start(TestPaths::BuildDir() + QStringLiteral("/bin/") + Host,
               {qEnvironmentVariable("FENDRAL_TESTKEY_LIBRARY")});
    QVERIFY(host.waitForFinished(90000));
    QCOMPARE(host.exitStatus(), QProcess::NormalExit);
    QCOMPARE(host.exitCode(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(InProgram(QStringLiteral("restarted"))), 30000);
}

void TestFendralEndToEnd::patchIsAppliedAfterTheProgramEnds()
{
    const QMap<QString, QByteArray> installed{{QStringLiteral("lib/libcore.so"), Bytes(60000, 7)},
                                              {QStringLiteral("data.bin"), Bytes(3000, 3)},
                                              {QStringLiteral("Modules/Optional/Old.so"), "old module"},
                                              {QStringLiteral("gone.txt"), "gone"},
                                              {QStringLiteral("kept.txt"), "kept"}};
    QVERIFY(PatchArchive::WriteFiles(m_program, installed));
    QVERIFY(MakeExecutable(InProgram(QStringLiteral("lib/libcore.so"))));
    QByteArray newCore = Bytes(60000, 7);
    newCore.replace(1000, 500, Bytes(900, 11));
    const QByteArray newData = Bytes(3500, 5);

    // The release maker's side: the new files, bsdiff patches, lists and the archive.
    const QString newVersion = m_dir->filePath(QStringLiteral("new"));
    QVERIFY(PatchArchive::WriteFiles(
        newVersion, {{QStringLiteral("lib/libcore.so"), newCore}, {QStringLiteral("data.bin"), newData}}));
    const QString unpacked = m_dir->filePath(QStringLiteral("work/from_0.8.4.0_to_0.9.0.0"));
    QVERIFY(
        PatchArchive::WriteFiles(unpacked, {{QStringLiteral("deletelist"), "/Modules/Optional/Old.so\r\n/gone.txt\r\n"},
                                            {QStringLiteral("addlist"), "/Modules/Optional/New.so\n/added.txt\n"},
                                            {QStringLiteral("patchlist"), "/lib/libcore.so\n\n/data.bin\n"},
                                            {QStringLiteral("Modules/Optional/New.so"), "new module"},
                                            {QStringLiteral("added.txt"), "added"}}));
    for (const QString& patched : {QStringLiteral("lib/libcore.so"), QStringLiteral("data.bin")})
        QVERIFY(PatchArchive::Diff(InProgram(patched), newVersion + QLatin1Char('/') + patched,
                                   unpacked + QLatin1Char('/') + patched + QStringLiteral(".patch")));
    const QString archive = m_dir->filePath(QStringLiteral("work/from_0.8.4.0_to_0.9.0.0.7z"));
    QVERIFY(PatchArchive::Pack(unpacked, archive));
    m_tree->Offer(Version, QStringLiteral("quaxel-0.9.0.0-setup.exe"), Bytes(900000, 13),
                  QStringLiteral("from_0.8.4.0_to_0.9.0.0.7z"), ReadAll(archive));
    const QMap<QString, QByteArray> before =
        Tree(m_program, {QStringLiteral("Updates"), QStringLiteral("userdata.bf")});

    RunHost();

    QCOMPARE(ReadAll(InProgram(QStringLiteral("order.log"))), QByteArray("program started \n"));
    QVERIFY(!QFile::exists(InProgram(QStringLiteral("Modules/Optional/Old.so"))));
    QVERIFY(!QFile::exists(InProgram(QStringLiteral("gone.txt"))));
    QCOMPARE(ReadAll(InProgram(QStringLiteral("Modules/Optional/New.so"))), QByteArray("new module"));
    QCOMPARE(ReadAll(InProgram(QStringLiteral("added.txt"))), QByteArray("added"));
    QVERIFY(ReadAll(InProgram(QStringLiteral("lib/libcore.so"))) == newCore);
    QVERIFY(QFileInfo(InProgram(QStringLiteral("lib/libcore.so"))).isExecutable());
    QVERIFY(ReadAll(InProgram(QStringLiteral("data.bin"))) == newData);
    QCOMPARE(ReadAll(InProgram(QStringLiteral("kept.txt"))), QByteArray("kept"));
    const QString backups = InProgram(QStringLiteral("Updates/Backups/"));
    QCOMPARE(ReadAll(backups + QStringLiteral("Modules/Optional/Old.so")), QByteArray("old module"));
    QCOMPARE(ReadAll(backups + QStringLiteral("gone.txt")), QByteArray("gone"));
    QVERIFY(ReadAll(backups + QStringLiteral("lib/libcore.so")) == installed.value(QStringLiteral("lib/libcore.so")));
    QVERIFY(ReadAll(backups + QStringLiteral("data.bin")) == installed.value(QStringLiteral("data.bin")));
    QCOMPARE(ReadAll(InProgram(QStringLiteral("userdata.bf"))), QByteArray("written at exit"));
    // The password has left the settings file.
    QVERIFY(!ReadAll(QSettings().fileName()).contains(Password.toUtf8()));

    // The rollback script brings the old version back exactly.
    QProcess rollback;
    rollback.start(QStringLiteral("/bin/sh"), {InProgram(QStringLiteral("backup.sh"))});
    QVERIFY(rollback.waitForFinished());
    QCOMPARE(rollback.exitCode(), 0);
    QCOMPARE(Tree(m_program, {QStringLiteral("Updates"), QStringLiteral("userdata.bf"), QStringLiteral("update.sh"),
                              QStringLiteral("backup.sh"), QStringLiteral("uninstall.sh"), QStringLiteral("restarted"),
                              QStringLiteral("order.log")}),
             before);
}

void TestFendralEndToEnd::releaseIsInstalledAfterTheProgramEnds()
{
    // The installed uninstaller and the new release's installer record their calls; the
    // installer replaces the user file and the cleanup script as a fresh installation would.
    QVERIFY(PatchArchive::WriteFiles(
        m_program,
        {{QStringLiteral("unins000.exe"), "#!/bin/sh\necho \"uninstaller $*\" >> \"$QUAXEL_PROGRAM_DIR/order.log\"\n"},
         {QStringLiteral("unins000.dat"), "uninstall data"}}));
    QVERIFY(MakeExecutable(InProgram(QStringLiteral("unins000.exe"))));
    m_tree->Offer(Version, QStringLiteral("quaxel-0.9.0.0-setup.exe"),
                  "#!/bin/sh\n"
                  "echo \"installer $*\" >> \"$QUAXEL_PROGRAM_DIR/order.log\"\n"
                  "echo fresh > \"$QUAXEL_PROGRAM_DIR/userdata.bf\"\n"
                  "echo fresh > \"$QUAXEL_PROGRAM_DIR/uninstall.sh\"\n"
                  "echo 0.9.0.0 > \"$QUAXEL_PROGRAM_DIR/version.txt\"\n");

    RunHost();

    QCOMPARE(ReadAll(InProgram(QStringLiteral("order.log"))),
             QByteArray("uninstaller /SILENT /NORESTART\n"
                        "installer /SP- /SILENT /NOCANCEL /NORESTART /NOICONS\n"
                        "program started \n"));
    QCOMPARE(ReadAll(InProgram(QStringLiteral("version.txt"))), QByteArray("0.9.0.0\n"));
    // The user file as the program last wrote it, not the installer's.
    QCOMPARE(ReadAll(InProgram(QStringLiteral("userdata.bf"))), QByteArray("written at exit"));
    // The cleanup script, kept aside while the versions changed, is back.
    QVERIFY(ReadAll(InProgram(QStringLiteral("uninstall.sh"))).startsWith("rm -rf '"));
    const QString backups = InProgram(QStringLiteral("Updates/Backups/"));
    QVERIFY(!QFile::exists(InProgram(QStringLiteral("unins000.exe"))));
    QVERIFY(QFile::exists(backups + QStringLiteral("unins000.exe")));
    QCOMPARE(ReadAll(backups + QStringLiteral("unins000.dat")), QByteArray("uninstall data"));
    QCOMPARE(ReadAll(backups + QStringLiteral("userdata.bf")), QByteArray("written at exit"));
}

QTEST_GUILESS_MAIN(TestFendralEndToEnd)
#include "tst_fendralendtoend.moc"
