// The update dialog against a real FTP server on loopback: what each run downloads, what
// the operator is told when a run fails or is stopped, and where the server's password
// is kept.
#include "CUpdateDlg.h"
#include "FtpTestServer.h"
#include "ModalBoxAnswerer.h"
#include "OutputCapture.h"
#include "ScreenShot.h"
#include "SecretStore.h"
#include "SigningTool.h"
#include "SilentTcpServer.h"
#include "SuspendedProcess.h"
#include "TestCertificate.h"
#include "UpdateServerAccount.h"
#include "UpdateServerTree.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/wait.h>

#include <csignal>
#include <limits>
#include <memory>

namespace {

const QString User = QStringLiteral("quaxel");
const QString Password = QStringLiteral("Upd4te-S3cret");
const QString Patch = QStringLiteral("from_0.8.4.0_to_0.9.0.0.7z");
const QString Installer = QStringLiteral("quaxel-0.9.0.0-setup.exe");

// The same size and seed give the same bytes, so a test can compute the expected contents again
// instead of keeping them. The added i >> 7 changes the pattern every 128 bytes: with seed 3, byte
// 128 is 384 + 1, which is stored as 129.
QByteArray Bytes(int size, int seed)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char(i * seed + (i >> 7));
    return bytes;
}

// A missing file reads as empty, so a comparison with real contents fails, but a check that
// something is not contained passes.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One value for each row of failures_data; failures() starts from a valid offer and then spoils
// the one thing named here.
enum class Setup
{
    WrongPassword,
    RefusedConnection,
    NoDownloadFolder,
    NoReleaseList,
    HugeReleaseList,
    UnsignedList,
    OversizedFile,
    ShortFile,
    AlteredFile,
    NoKey,
};

} // namespace

class TestFendralDialog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void startsIdle();
    void noUpdate();
    void downloads_data();
    void downloads();
    void failures_data();
    void failures();
    void stopWhileServerIsSilent();
    void closingWhileReceivingKeepsTheDialog();
    void serverDiesWhileReceiving();
    void trickleFailsAndLeavesNothing();
    void hostileReleaseLists_data();
    void hostileReleaseLists();
    void updateSizeBounded_data();
    void updateSizeBounded();
    void passwordOnlyInsideTls_data();
    void passwordOnlyInsideTls();
    void passwordStaysOutOfFilesAndOutput();
    void clearPasswordMovesToTheKeyring();

private:
    // The dialog gets the address of m_script, so a script it starts outlives it and is ended by
    // cleanup().
    std::unique_ptr<CUpdateDlg> OpenDialog(const QByteArray& key = SigningTool::TestPublicKey());
    // clearPasswordAllowed: the loopback servers of most tests speak plain FTP.
    void UseServer(quint16 port, bool clearPasswordAllowed = true);
    // The files of the download folder, hidden ones included.
    QStringList Downloaded() const;
    // A dialog receiving a large patch from a slow server, its first bytes already in.
    std::unique_ptr<CUpdateDlg> StartSlowDownload(FtpTestServer* slow);
    QString Download(const QString& name) const;

    std::unique_ptr<QTemporaryDir> m_program;
    std::unique_ptr<QTemporaryDir> m_serverRoot;
    std::unique_ptr<UpdateServerTree> m_tree;
    std::unique_ptr<FtpTestServer> m_server;
    // Null until an accepted update has started its script; the tests use it to tell the two
    // outcomes apart.
    std::unique_ptr<SuspendedProcess> m_script;
    ModalBoxAnswerer m_boxes;
};

// QtTest runs none of the test functions when this one fails.
void TestFendralDialog::initTestCase()
{
    // These two names decide which file a plain QSettings object uses, so they are set before any
    // test touches the settings.
    QCoreApplication::setOrganizationName(QStringLiteral("Zelvane-group"));
    QCoreApplication::setApplicationName(QStringLiteral("Quaxel"));
    // The tests write and remove a password in the keyring, so they go no further unless the
    // environment announces a test keyring.
    QCOMPARE(qEnvironmentVariable("QUAXEL_TEST_KEYRING"), QStringLiteral("1"));
}

// Gives each test and each data row its own program folder, server folder and running server, with
// account settings and password that match.
void TestFendralDialog::init()
{
    m_program = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir(m_program->path()).mkpath(QStringLiteral("Updates/Download")));
    QVERIFY(QDir(m_program->path()).mkpath(QStringLiteral("Updates/Backups")));
    // Set before any dialog is created, so that the dialog works in the temporary folder.
    qputenv("QUAXEL_PROGRAM_DIR", m_program->path().toUtf8());
    m_serverRoot = std::make_unique<QTemporaryDir>();
    m_tree = std::make_unique<UpdateServerTree>(m_serverRoot->path());
    m_server = std::make_unique<FtpTestServer>();
    QVERIFY(m_server->Start(m_serverRoot->path(), User, Password));
    // The port is known only once the server has started, so the settings follow it.
    UseServer(m_server->Port());
    SecretStore secrets;
    QVERIFY(secrets.Write(QLatin1String(UpdateServerAccount::PasswordKey), Password.toUtf8()));
    m_boxes.Clear();
}

// Undoes what init() and the test left outside the temporary folders: processes, settings, the
// keyring entry and the environment variable.
void TestFendralDialog::cleanup()
{
    if (m_script) {
        // The script is a stopped child; SIGKILL reaches it in that state, and waitpid collects it
        // before its process id is given up.
        kill(m_script->Pid(), SIGKILL);
        waitpid(m_script->Pid(), nullptr, 0);
        m_script.reset();
    }
    // The server ends here, before the next init() replaces the folder it serves.
    m_server.reset();
    // Clears every key, including those a single test adds, such as Fendral/MaxUpdateBytes, so
    // that no row inherits a bound from the one before.
    QSettings().clear();
    SecretStore().Remove(QLatin1String(UpdateServerAccount::PasswordKey));
    qunsetenv("QUAXEL_PROGRAM_DIR");
}

std::unique_ptr<CUpdateDlg> TestFendralDialog::OpenDialog(const QByteArray& key)
{
    auto dialog = std::make_unique<CUpdateDlg>(key, &m_script, nullptr);
    dialog->show();
    return dialog;
}

// Writes the whole account except the password, which init() keeps in the keyring. A test with a
// server of its own calls this again before it opens the dialog, and the new values replace those
// from init().
void TestFendralDialog::UseServer(quint16 port, bool clearPasswordAllowed)
{
    QSettings settings;
    settings.setValue(QLatin1String(UpdateServerAccount::HostKey), QStringLiteral("127.0.0.1"));
    settings.setValue(QLatin1String(UpdateServerAccount::PortKey), port);
    settings.setValue(QLatin1String(UpdateServerAccount::UserKey), User);
    settings.setValue(QLatin1String(UpdateServerAccount::AllowClearPasswordKey), clearPasswordAllowed);
}

// Hidden files are listed so that a partial download under a hidden name would be noticed.
QStringList TestFendralDialog::Downloaded() const
{
    return QDir(m_program->filePath(QStringLiteral("Updates/Download")))
        .entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

QString TestFendralDialog::Download(const QString& name) const
{
    return m_program->filePath(QStringLiteral("Updates/Download/") + name);
}

void TestFendralDialog::startsIdle()
{
    auto dialog = OpenDialog();
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Обновление"));
    QVERIFY(!(dialog->windowFlags() & Qt::WindowContextHelpButtonHint));
    QCOMPARE(dialog->m_StatusBar->text(), QStringLiteral("Текущая версия: 0.8.4.0"));
    QCOMPARE(dialog->m_Button_StartStop->text(), QStringLiteral("Старт"));
    QVERIFY(dialog->m_Check_StartAppAfterUpdate->isChecked());
    QVERIFY(!dialog->m_ProgressBar_Total->isVisible());
    // Idle, the dialog closes at once.
    dialog->reject();
    QVERIFY(!dialog->isVisible());
}

void TestFendralDialog::noUpdate()
{
    // The offered version equals the current one, so there is nothing to update.
    m_tree->Offer(QStringLiteral("0.8.4.0"), Installer, Bytes(5000, 3));
    auto dialog = OpenDialog();
    // Has to precede the click: the box appears during the run, and nobody else is there to answer
    // it.
    m_boxes.AnswerBoxes(QMessageBox::Ok);
    dialog->m_Button_StartStop->click();
    // The click only starts the run. The button has changed when it returns, and the rest happens
    // in the event loop that QTRY_COMPARE keeps turning.
    QCOMPARE(dialog->m_Button_StartStop->text(), QStringLiteral("Стоп"));
    QTRY_COMPARE(dialog->m_StatusBar->text(), QStringLiteral("Для программы нет обновлений."));
    QCOMPARE(m_boxes.SeenBoxes().size(), 1);
    QCOMPARE(m_boxes.SeenBoxes()[0].title, QStringLiteral("Обновление"));
    QCOMPARE(m_boxes.SeenBoxes()[0].text, QStringLiteral("Для программы нет обновлений."));
    QCOMPARE(dialog->m_Button_StartStop->text(), QStringLiteral("Старт"));
    QVERIFY(dialog->m_Button_StartStop->isEnabled());
    // The list is saved under a lower-case name, and the installer offered beside it was not
    // fetched.
    QCOMPARE(QDir(m_program->filePath(QStringLiteral("Updates/Download"))).entryList(QDir::Files),
             QStringList{QStringLiteral("patches.ini")});
}

// Each row names the file that should be chosen, which downloads() compares with what arrived.
void TestFendralDialog::downloads_data()
{
    QTest::addColumn<bool>("withPatch");
    QTest::addColumn<int>("patchSize");
    QTest::addColumn<QString>("expected");
    // A verified patch is unpacked next, which these bytes do not allow; a verified
    // release has its update script started, stopped until the program ends.
    QTest::newRow("patch") << true << 150000 << Patch;
    // The installer in downloads() is 400000 bytes as well. A patch of the same size is passed
    // over in favour of the installer, while one of 150000 bytes is taken.
    QTest::newRow("release, patch too large") << true << 400000 << Installer;
    QTest::newRow("release, no patch") << false << 0 << Installer;
}

void TestFendralDialog::downloads()
{
    QFETCH(bool, withPatch);
    QFETCH(int, patchSize);
    QFETCH(QString, expected);
    const QByteArray installer = Bytes(400000, 7);
    const QByteArray patch = Bytes(patchSize, 11);
    // An empty patch name makes Offer leave the patch section out of the list.
    m_tree->Offer(QStringLiteral("0.9.0.0"), Installer, installer, withPatch ? Patch : QString(), patch);
    const QByteArray expectedBytes = expected == Patch ? patch : installer;

    auto dialog = OpenDialog();
    QList<int> values;
    // Changes made while the bar is hidden are ignored. A reset after the run would otherwise end
    // the sequence with a smaller value and break the order checked below.
    connect(dialog->m_ProgressBar_Total, &QProgressBar::valueChanged, this, [&](int value) {
        if (dialog->m_ProgressBar_Total->isVisible())
            values.append(value);
    });
    m_boxes.AnswerBoxes(QMessageBox::Ok);
    dialog->m_Button_StartStop->click();
    QTRY_COMPARE(dialog->m_StatusBar->text(), QStringLiteral("Загрузка файлов завершена."));
    // The patch passes its size and signature checks, but its bytes are no archive. The refusal
    // comes from applying it, after the download was reported as complete, and the dialog stays
    // open.
    if (expected == Patch) {
        QTRY_COMPARE(m_boxes.SeenBoxes().size(), 1);
        QCOMPARE(m_boxes.SeenBoxes()[0].text, QStringLiteral("Не удается приступить к применению обновления."));
        QVERIFY(!m_script);
        QVERIFY(dialog->isVisible());
    } else {
        // An accepted installer shows no box; the dialog closes and the script waits.
        QTRY_VERIFY(m_script);
        QVERIFY(m_boxes.SeenBoxes().isEmpty());
        QVERIFY(!dialog->isVisible());
        QVERIFY(QFile::exists(m_program->filePath(QStringLiteral("update.sh"))));
    }
    QVERIFY(ReadAll(Download(expected)) == expectedBytes);
    QStringList files{expected, QStringLiteral("patches.ini")};
    // The order depends on the row: the patch's name sorts before patches.ini, the installer's
    // after it.
    files.sort();
    // The exact list also shows that the file not chosen was never saved.
    QCOMPARE(QDir(m_program->filePath(QStringLiteral("Updates/Download"))).entryList(QDir::Files, QDir::Name), files);
    QCOMPARE(ReadAll(Download(QStringLiteral("patches.ini"))),
             ReadAll(m_serverRoot->filePath(QStringLiteral("Quaxel/Windows/Patches.ini"))));

    QVERIFY(values.size() >= 2);
    QCOMPARE(values.first(), 0);
    // The bar counts bytes, so it ends at the size of the chosen file, for example 150000 for the
    // patch.
    QCOMPARE(values.last(), int(expectedBytes.size()));
    QVERIFY(std::is_sorted(values.begin(), values.end()));
    QVERIFY(!dialog->m_ProgressBar_Total->isVisible());
    QCOMPARE(dialog->m_Button_StartStop->text(), QStringLiteral("Старт"));
}

// Each row gives the final status, the text of the box if there is one, and the files that may
// remain in the download folder.
void TestFendralDialog::failures_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("box"); // critical box titled "Обновление"; empty: none
    QTest::addColumn<QStringList>("downloaded");

    const QStringList listOnly{QStringLiteral("patches.ini")};
    const QString badList = QStringLiteral("Неверный формат списка релизов на сервере.");
    QTest::newRow("wrong password") << Setup::WrongPassword << "Не удается зарегистрироваться на сервере"
                                    << "" << QStringList();
    QTest::newRow("refused connection") << Setup::RefusedConnection << "Не удается соединиться с сервером"
                                        << "" << QStringList();
    // Without a folder to hold patches.ini, the run ends with the same box as a malformed list.
    QTest::newRow("no download folder") << Setup::NoDownloadFolder << "Список файлов получен с сервера." << badList
                                        << QStringList();
    QTest::newRow("no release list") << Setup::NoReleaseList << "Не удается получить список файлов"
                                     << "" << QStringList();
    QTest::newRow("release list above 1 MiB") << Setup::HugeReleaseList << "Не удается получить список файлов"
                                              << "" << QStringList();
    QTest::newRow("unsigned list") << Setup::UnsignedList << "Список файлов получен с сервера." << badList << listOnly;
    // A file that is too large fails as a download, without a box. One that is too short arrives
    // as a whole and fails the size check afterwards, so its row expects a box and another status.
    QTest::newRow("file larger than listed") << Setup::OversizedFile << "Не удается загрузить файл \"" + Patch + "\""
                                             << "" << listOnly;
    // A file that fails its check is removed at once, before it is ever named.
    const QString removed = "Файл \"" + Patch + "\" не прошел проверку и удален.";
    QTest::newRow("file shorter than listed")
        << Setup::ShortFile << removed << "Размер файла \"" + Patch + "\" не совпадает со списком релизов." << listOnly;
    // The size still matches the list here, so only the signature can reveal the change.
    QTest::newRow("altered file") << Setup::AlteredFile << removed << "Подпись файла \"" + Patch + "\" неверна."
                                  << listOnly;
    // No key means no run at all: not even the list is fetched.
    QTest::newRow("no key in the build")
        << Setup::NoKey
        << "Обновление невозможно: в этой сборке программы нет ключа проверки обновлений. Попросите у "
           "разработчика программы выпускную сборку с ключом проверки обновлений."
        << "" << QStringList();
}

void TestFendralDialog::failures()
{
    QFETCH(Setup, setup);
    QFETCH(QString, status);
    QFETCH(QString, box);
    QFETCH(QStringList, downloaded);

    const QByteArray patch = Bytes(20000, 5);
    // The list describes the intact patch. The calls to AddPatch below replace the file alone, so
    // list and file disagree in one respect.
    m_tree->Offer(QStringLiteral("0.9.0.0"), Installer, Bytes(90000, 3), Patch, patch);
    QByteArray key = SigningTool::TestPublicKey();
    switch (setup) {
    case Setup::WrongPassword:
        // The server still expects the password given in init().
        QVERIFY(SecretStore().Write(QLatin1String(UpdateServerAccount::PasswordKey), "wrong"));
        break;
    case Setup::RefusedConnection: {
        // A port that was free a moment ago.
        QTcpServer closed;
        // Listening on port 0 makes the system pick a free port. Once the socket is closed nothing
        // answers there, so a connection is refused.
        QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
        const quint16 port = closed.serverPort();
        closed.close();
        UseServer(port);
        break;
    }
    case Setup::NoDownloadFolder:
        QVERIFY(QDir(m_program->filePath(QStringLiteral("Updates/Download"))).removeRecursively());
        break;
    case Setup::NoReleaseList:
        QVERIFY(QFile::remove(m_serverRoot->filePath(QStringLiteral("Quaxel/Windows/Patches.ini"))));
        break;
    case Setup::HugeReleaseList:
        // The original list comes first and the padding sits in a comment line, so the list would
        // be valid were it not longer than 1 MiB.
        m_tree->WriteList(ReadAll(m_serverRoot->filePath(QStringLiteral("Quaxel/Windows/Patches.ini"))) + "\n; "
                          + QByteArray(1024 * 1024, 'x') + "\n");
        break;
    case Setup::UnsignedList: {
        QByteArray list = ReadAll(m_serverRoot->filePath(QStringLiteral("Quaxel/Windows/Patches.ini")));
        // Renaming the key keeps the patch entry and its other values but takes its signature
        // away.
        list.replace("1\\signature=", "1\\nosignature=");
        m_tree->WriteList(list);
        break;
    }
    case Setup::OversizedFile:
        // The file has 20001 bytes where the list says 20000.
        m_tree->AddPatch(Patch, patch + "x");
        break;
    case Setup::ShortFile:
        // The file has 19999 bytes where the list says 20000.
        m_tree->AddPatch(Patch, patch.chopped(1));
        break;
    case Setup::AlteredFile: {
        QByteArray altered = patch;
        // One byte changes and the length stays, so the size check passes.
        altered[100] = char(altered[100] + 1);
        m_tree->AddPatch(Patch, altered);
        break;
    }
    case Setup::NoKey:
        key.clear();
        break;
    }

    auto dialog = OpenDialog(key);
    // Set up for the rows without a box too: an unexpected box is then answered and recorded, and
    // the test fails on it instead of hanging.
    m_boxes.AnswerBoxes(QMessageBox::Ok);
    dialog->m_Button_StartStop->click();
    QTRY_COMPARE(dialog->m_StatusBar->text(), status);
    // Waited for separately, since the status may change before the run has ended and the button
    // is back.
    QTRY_COMPARE(dialog->m_Button_StartStop->text(), QStringLiteral("Старт"));
    QVERIFY(dialog->m_Button_StartStop->isEnabled());
    // The window fits the whole status.
    QLabel* shown = dialog->m_StatusBar;
    // heightForWidth gives the height the wrapped text needs at the label's present width. A lower
    // label would cut off the longer messages.
    QVERIFY2(shown->height() >= shown->heightForWidth(shown->width()),
             qPrintable(QStringLiteral("%1 < %2").arg(shown->height()).arg(shown->heightForWidth(shown->width()))));
    ScreenShot::Take(dialog.get(),
                     QStringLiteral("update-failure-%1").arg(QString::fromLatin1(QTest::currentDataTag())));
    // The run has ended, and with it every box it shows.
    if (box.isEmpty()) {
        QVERIFY(m_boxes.SeenBoxes().isEmpty());
    } else {
        QTRY_COMPARE(m_boxes.SeenBoxes().size(), 1);
        QCOMPARE(m_boxes.SeenBoxes()[0].title, QStringLiteral("Обновление"));
        QCOMPARE(m_boxes.SeenBoxes()[0].text, box);
    }
    // After a failure nothing partial may remain, not even under a hidden name.
    QCOMPARE(Downloaded(), downloaded);
}

// A stop must not depend on the server: this one accepts the connection and then never sends its
// greeting.
void TestFendralDialog::stopWhileServerIsSilent()
{
    SilentTcpServer silent;
    QVERIFY(silent.Listen());
    UseServer(silent.serverPort());
    auto dialog = OpenDialog();
    dialog->m_Button_StartStop->click();
    QCOMPARE(dialog->m_StatusBar->text(), QStringLiteral("Установка соединения с сервером..."));
    // Waiting for the connection makes sure that the stop meets a run that is already waiting for
    // the server.
    QTRY_COMPARE(silent.Accepted(), 1);
    dialog->m_Button_StartStop->click();
    // The stop takes effect at once, not at the server's next word.
    QCOMPARE(dialog->m_StatusBar->text(), QStringLiteral("Операция отменена пользователем."));
    QCOMPARE(dialog->m_Button_StartStop->text(), QStringLiteral("Старт"));
    QVERIFY(dialog->m_Button_StartStop->isEnabled());
    // The connection itself must be dropped, not just the display reset. The server learns of that
    // a little later, hence the wait.
    QTRY_COMPARE(silent.ClosedByPeer(), 1);
    QVERIFY(dialog->isVisible());

    // The next status is the run's own again.
    dialog->m_Button_StartStop->click();
    QCOMPARE(dialog->m_StatusBar->text(), QStringLiteral("Установка соединения с сервером..."));
    // Ends the second run, so that the dialog is idle when it is destroyed.
    dialog->m_Button_StartStop->click();
}

// Returns null on failure, because QVERIFY can only be used where the function returns void; the
// callers check the result. The server belongs to the caller and is declared before the dialog
// there, so it outlives it.
std::unique_ptr<CUpdateDlg> TestFendralDialog::StartSlowDownload(FtpTestServer* slow)
{
    if (!slow->Start(m_serverRoot->path(), User, Password, {.throttle = 100000}))
        return nullptr;
    UseServer(slow->Port());
    // At 100000 bytes per second the 2000000 bytes of the patch take about 20 seconds, which
    // leaves time to act in the middle. The patch is smaller than the installer, so it is the file
    // being received.
    m_tree->Offer(QStringLiteral("0.9.0.0"), Installer, Bytes(3000000, 3), Patch, Bytes(2000000, 5));
    auto dialog = OpenDialog();
    dialog->m_Button_StartStop->click();
    // A value above 0 shows that bytes of the file have arrived, so the callers interrupt a
    // transfer and not a login.
    if (!QTest::qWaitFor([&] { return dialog->m_ProgressBar_Total->value() > 0; }))
        return nullptr;
    return dialog;
}

void TestFendralDialog::closingWhileReceivingKeepsTheDialog()
{
    FtpTestServer slow;
    auto dialog = StartSlowDownload(&slow);
    QVERIFY(dialog);
    QCOMPARE(dialog->m_StatusBar->text(), QStringLiteral("Загрузка файла \"%1\"...").arg(Patch));

    // While a run is active, a close request cancels the run and the window stays.
    dialog->close();
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->m_StatusBar->text(), QStringLiteral("Операция отменена пользователем."));
    QCOMPARE(dialog->m_Button_StartStop->text(), QStringLiteral("Старт"));
    QVERIFY(!dialog->m_ProgressBar_Total->isVisible());
    // The part of the patch already received is gone, and only the finished list remains.
    QCOMPARE(Downloaded(), QStringList{QStringLiteral("patches.ini")});

    // Idle again, a close closes.
    dialog->close();
    QVERIFY(!dialog->isVisible());
}

void TestFendralDialog::serverDiesWhileReceiving()
{
    FtpTestServer slow;
    auto dialog = StartSlowDownload(&slow);
    QVERIFY(dialog);
    // The connection breaks in the middle of the file. The dialog has to notice this by itself, as
    // no reply from the server follows.
    slow.Kill();
    QTRY_COMPARE(dialog->m_StatusBar->text(), QStringLiteral("Не удается загрузить файл \"%1\"").arg(Patch));
    QCOMPARE(Downloaded(), QStringList{QStringLiteral("patches.ini")});
}

void TestFendralDialog::trickleFailsAndLeavesNothing()
{
    FtpTestServer trickle;
    // At 2000 bytes per second the patch would need 100 seconds. That is a tenth of the lower
    // limit set below, yet data never stops coming, so a plain check for silence would not end it.
    QVERIFY(trickle.Start(m_serverRoot->path(), User, Password, {.throttle = 2000}));
    UseServer(trickle.Port());
    m_tree->Offer(QStringLiteral("0.9.0.0"), Installer, Bytes(300000, 3), Patch, Bytes(200000, 5));
    auto dialog = OpenDialog();
    // Scaled down: below 20 KB/s for a second ends the file.
    dialog->SetSpeedLimits({.lowSpeedBytes = 20000, .lowSpeedSeconds = 1});
    dialog->m_Button_StartStop->click();
    // The default wait of QTRY_COMPARE is five seconds. The list comes through the same slow
    // server first, so more time is allowed.
    QTRY_COMPARE_WITH_TIMEOUT(dialog->m_StatusBar->text(),
                              QStringLiteral("Файл \"%1\" загружается слишком медленно, загрузка прервана. Повторите "
                                             "попытку позже или проверьте связь с сервером.")
                                  .arg(Patch),
                              20000);
    QCOMPARE(dialog->m_Button_StartStop->text(), QStringLiteral("Старт"));
    QCOMPARE(Downloaded(), QStringList{QStringLiteral("patches.ini")});
}

// Each row changes a valid list through append or replace. With scriptStarted set, the run must
// reach the installer in spite of the change; otherwise it must end with the given status and box.
void TestFendralDialog::hostileReleaseLists_data()
{
    QTest::addColumn<QByteArray>("append");  // added to a list that offers 0.9.0.0
    QTest::addColumn<QByteArray>("replace"); // its version line becomes this, when given
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("scriptStarted");
    const QString noUpdate = QStringLiteral("Для программы нет обновлений.");
    const QString badList = QStringLiteral("Неверный формат списка релизов на сервере.");
    // The count alone once held the GUI thread for many minutes.
    QTest::newRow("patch count of 2^31 - 1")
        << QByteArray("\n[PatchList]\nsize=2147483647\n") << QByteArray() << "Загрузка файлов завершена."
        << "" << true;
    // QSettings decoded these values, images included; now they are text.
    QTest::newRow("version as a byte array")
        << QByteArray() << QByteArray("ReleaseVersion=@ByteArray(1.0.0.0)") << noUpdate << noUpdate << false;
    QTest::newRow("version as a serialised variant")
        << QByteArray() << QByteArray("ReleaseVersion=@Variant(\\0\\0\\0\\n\\0\\0\\0\\0\\x10\\0\\x30\\0.\\0\\x39)")
        << noUpdate << noUpdate << false;
    // The appended line gives the release a second signature, and the later one counts. Its text
    // is no valid signature, so the whole list is refused.
    QTest::newRow("image variant as the signature")
        << QByteArray("ReleaseSignature=@Variant(\\0\\0\\x10\\x6\\0\\0\\0\\0\\x1\\x89PNG)\n") << QByteArray()
        << "Список файлов получен с сервера." << badList << false;
}

void TestFendralDialog::hostileReleaseLists()
{
    QFETCH(QByteArray, append);
    QFETCH(QByteArray, replace);
    QFETCH(QString, status);
    QFETCH(QString, box);
    QFETCH(bool, scriptStarted);
    // Offered without a patch, the list ends inside its [Release] section. An appended key
    // therefore belongs to that section, unless the appended text opens a section of its own.
    m_tree->Offer(QStringLiteral("0.9.0.0"), Installer, Bytes(30000, 7));
    QByteArray list = ReadAll(m_serverRoot->filePath(QStringLiteral("Quaxel/Windows/Patches.ini")));
    if (!replace.isEmpty())
        list.replace("ReleaseVersion=0.9.0.0", replace);
    // A later value of a key replaces the earlier one.
    m_tree->WriteList(list + append);

    auto dialog = OpenDialog();
    m_boxes.AnswerBoxes(QMessageBox::Ok);
    dialog->m_Button_StartStop->click();
    QTRY_COMPARE(dialog->m_StatusBar->text(), status);
    // The oversized count comes with no patch entries, so the run falls back to the installer and
    // starts its script without a box.
    if (scriptStarted) {
        QTRY_VERIFY(m_script);
        QVERIFY(m_boxes.SeenBoxes().isEmpty());
        return;
    }
    QTRY_COMPARE(m_boxes.SeenBoxes().size(), 1);
    QCOMPARE(m_boxes.SeenBoxes()[0].text, box);
    QVERIFY(!m_script);
}

// The bound applies to the size in the list, before any transfer. Rows with a listed size of
// 2147483647 keep a small file on the server, so the refusal can only rest on the list.
void TestFendralDialog::updateSizeBounded_data()
{
    QTest::addColumn<QVariant>("bound"); // the setting's value; none when invalid
    QTest::addColumn<int>("fileSize");
    QTest::addColumn<qint64>("listedSize");   // 0: the file's own size
    QTest::addColumn<qint64>("refusedBound"); // the bound the refusal names; 0: received
    const qint64 huge = std::numeric_limits<int>::max();
    // 256 MiB, which is 268435456 bytes: the bound named when the setting is absent or is not a
    // number.
    const qint64 byDefault = 256 * 1024 * 1024;
    QTest::newRow("2^31 - 1 bytes listed, default bound") << QVariant() << 30000 << huge << byDefault;
    QTest::newRow("bound that is not a number") << QVariant(QStringLiteral("many")) << 30000 << huge << byDefault;
    QTest::newRow("file over the bound, listed as huge") << QVariant(100000) << 300000 << huge << qint64(100000);
    QTest::newRow("file over the bound, listed as it is") << QVariant(100000) << 300000 << qint64(0) << qint64(100000);
    // 30000 bytes lie below the bound of 100000, so this row downloads the file and starts the
    // script.
    QTest::newRow("file within the bound") << QVariant(100000) << 30000 << qint64(0) << qint64(0);
}

void TestFendralDialog::updateSizeBounded()
{
    QFETCH(QVariant, bound);
    QFETCH(int, fileSize);
    QFETCH(qint64, listedSize);
    QFETCH(qint64, refusedBound);
    QTemporaryDir scratch;
    FtpTestServer server;
    const QString commandsFile = scratch.filePath(QStringLiteral("commands"));
    // This server replaces the one from init() because it logs the commands it receives, which the
    // last check reads.
    QVERIFY(server.Start(m_serverRoot->path(), User, Password, {.commandsFile = commandsFile}));
    UseServer(server.Port());
    // An invalid value stands for no setting, so the key is not written and the default applies.
    if (bound.isValid())
        QSettings().setValue(QStringLiteral("Fendral/MaxUpdateBytes"), bound);
    m_tree->Offer(QStringLiteral("0.9.0.0"), Installer, Bytes(fileSize, 7));
    if (listedSize > 0) {
        QByteArray list = ReadAll(m_serverRoot->filePath(QStringLiteral("Quaxel/Windows/Patches.ini")));
        // Only the size in the list changes. The file and its signature stay as Offer made them.
        list.replace("ReleaseSize=" + QByteArray::number(fileSize), "ReleaseSize=" + QByteArray::number(listedSize));
        m_tree->WriteList(list);
    }

    auto dialog = OpenDialog();
    m_boxes.AnswerBoxes(QMessageBox::Ok);
    dialog->m_Button_StartStop->click();
    if (refusedBound == 0) {
        QTRY_VERIFY(m_script);
        QVERIFY(ReadAll(Download(Installer)) == Bytes(fileSize, 7));
        return;
    }
    // The refusal names the size from the list and then the bound: in the row listed as it is,
    // 300000 and 100000.
    const QString refusal = QStringLiteral("Обновление на сервере (%1 байт) больше допустимого размера (%2 байт), "
                                           "загрузка не начата. Сообщите об этом администратору сервера обновлений; "
                                           "допустимый размер задает ключ Fendral/MaxUpdateBytes в настройках "
                                           "программы.")
                                .arg(listedSize > 0 ? listedSize : fileSize)
                                .arg(refusedBound);
    QTRY_COMPARE(dialog->m_StatusBar->text(), refusal);
    QCOMPARE(m_boxes.SeenBoxes().size(), 1);
    QCOMPARE(m_boxes.SeenBoxes()[0].text, refusal);
    QVERIFY(!m_script);
    QCOMPARE(Downloaded(), QStringList{QStringLiteral("patches.ini")});
    // Only the list was asked for: not a byte of the file came.
    QFile commands(commandsFile);
    QVERIFY(commands.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(commands.readAll()).split(u'\n', Qt::SkipEmptyParts);
    // Each file transfer needs a RETR command, and the single one belongs to Patches.ini.
    QCOMPARE(lines.filter(QRegularExpression(QStringLiteral("^RETR"))).size(), 1);
}

// The passwordSent column tells how the PASS command may reach the server: inside TLS, in clear or
// not at all.
void TestFendralDialog::passwordOnlyInsideTls_data()
{
    QTest::addColumn<bool>("tlsServer");
    QTest::addColumn<QString>("user");
    QTest::addColumn<bool>("clearAllowed");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("passwordSent"); // "tls", "clear" or empty: never
    const QString noUpdate = QStringLiteral("Для программы нет обновлений.");
    QTest::newRow("TLS server") << true << User << false << noUpdate << "tls";
    QTest::newRow("server without TLS")
        << false << User << false
        << "Сервер обновлений не предлагает TLS, а пароль без шифрования не передается. Включите TLS на сервере или "
           "разрешите передачу пароля без шифрования в настройках учетной записи обновлений (ключ "
           "Fendral/UpdateServerAllowClearPassword)."
        << "";
    QTest::newRow("server without TLS, clear allowed") << false << User << true << noUpdate << "clear";
    // An empty user logs in anonymously. PASS then goes out in clear even though the setting does
    // not allow a clear password.
    QTest::newRow("server without TLS, anonymous") << false << "" << false << noUpdate << "clear";
}

void TestFendralDialog::passwordOnlyInsideTls()
{
    QFETCH(bool, tlsServer);
    QFETCH(QString, user);
    QFETCH(bool, clearAllowed);
    QFETCH(QString, status);
    QFETCH(QString, passwordSent);
    // The current version is offered, so a successful login ends with the message that there is no
    // update and nothing is downloaded but the list.
    m_tree->Offer(QStringLiteral("0.8.4.0"), Installer, Bytes(5000, 3));
    QTemporaryDir scratch;
    TestCertificate certificate;
    QVERIFY(certificate.Create(scratch.path()));
    const QString commands = scratch.filePath(QStringLiteral("commands"));
    FtpTestServer server;
    // Without a certificate file the server runs without TLS. Anonymous login is allowed in every
    // row, though only the one with an empty user relies on it.
    QVERIFY(server.Start(
        m_serverRoot->path(), User, Password,
        {.tlsPem = tlsServer ? certificate.ServerPem() : QString(), .anonymous = true, .commandsFile = commands}));
    UseServer(server.Port(), clearAllowed);
    // Has to follow UseServer, which writes the usual user name to the same key.
    QSettings().setValue(QLatin1String(UpdateServerAccount::UserKey), user);
    // The certificate is self-signed, so the client accepts the TLS server only if it is told to
    // trust this file.
    qputenv(FtpConnection::ExtraCaVariable, certificate.CaFile().toLocal8Bit());
    // A failing QVERIFY or QCOMPARE returns from the function early; the guard resets the variable
    // on that path too.
    const auto restore = qScopeGuard([] { qunsetenv(FtpConnection::ExtraCaVariable); });

    auto dialog = OpenDialog();
    m_boxes.AnswerBoxes(QMessageBox::Ok);
    dialog->m_Button_StartStop->click();
    QTRY_COMPARE(dialog->m_StatusBar->text(), status);
    QTRY_COMPARE(dialog->m_Button_StartStop->text(), QStringLiteral("Старт"));

    const QStringList received = QString::fromUtf8(ReadAll(commands)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The log holds the command's name and how it came, as in "PASS tls", and not the password.
    const QStringList passwords = received.filter(QRegularExpression(QStringLiteral("^PASS ")));
    if (passwordSent.isEmpty())
        QVERIFY2(passwords.isEmpty(), qPrintable(received.join(QLatin1Char(','))));
    else
        QCOMPARE(passwords, QStringList{QStringLiteral("PASS ") + passwordSent});
}

// Goes through a full run, from login to a refused patch, and then searches the places where the
// password might have been left: the output, the settings file and the downloaded files.
void TestFendralDialog::passwordStaysOutOfFilesAndOutput()
{
    m_tree->Offer(QStringLiteral("0.9.0.0"), Installer, Bytes(50000, 3), Patch, Bytes(20000, 5));
    QByteArray output;
    {
        // The capture begins before the dialog is created, so whatever is printed while it starts
        // is searched as well.
        OutputCapture capture;
        auto dialog = OpenDialog();
        // The patch's bytes do not unpack.
        m_boxes.AnswerBoxes(QMessageBox::Ok);
        dialog->m_Button_StartStop->click();
        QTRY_COMPARE(dialog->m_StatusBar->text(), QStringLiteral("Загрузка файлов завершена."));
        output = capture.Finish();
    }
    QVERIFY(!output.contains(Password.toUtf8()));
    // A printed protocol trace would show the command's name even if the password in it were
    // masked.
    QVERIFY(!output.contains("PASS"));
    // QSettings writes its file with a delay; sync brings the file up to date before it is read.
    QSettings().sync();
    const QString settingsFile = QSettings().fileName();
    // ReadAll returns nothing for a missing file, and the next check would then pass without
    // having looked at anything.
    QVERIFY(QFileInfo::exists(settingsFile));
    QVERIFY(!ReadAll(settingsFile).contains(Password.toUtf8()));
    QVERIFY(!QSettings().contains(QLatin1String(UpdateServerAccount::PasswordKey)));
    const QDir download(m_program->filePath(QStringLiteral("Updates/Download")));
    for (const QString& name : download.entryList(QDir::Files))
        QVERIFY(!ReadAll(download.filePath(name)).contains(Password.toUtf8()));
}

void TestFendralDialog::clearPasswordMovesToTheKeyring()
{
    m_tree->Offer(QStringLiteral("0.8.4.0"), Installer, Bytes(5000, 3));
    // With the keyring entry from init() gone, the settings are the only place the password can
    // come from.
    QVERIFY(SecretStore().Remove(QLatin1String(UpdateServerAccount::PasswordKey)));
    {
        // The block destroys the QSettings object, which writes the password to the file before it
        // is read below.
        QSettings settings;
        settings.setValue(QLatin1String(UpdateServerAccount::PasswordKey), Password);
    }
    // Confirms the starting point: without the password in the file, its absence later would prove
    // nothing.
    QVERIFY(ReadAll(QSettings().fileName()).contains(Password.toUtf8()));

    auto dialog = OpenDialog();
    m_boxes.AnswerBoxes(QMessageBox::Ok);
    dialog->m_Button_StartStop->click();
    // The login with the moved password succeeds.
    QTRY_COMPARE(dialog->m_StatusBar->text(), QStringLiteral("Для программы нет обновлений."));
    QVERIFY(!ReadAll(QSettings().fileName()).contains(Password.toUtf8()));
    QVERIFY(!QSettings().contains(QLatin1String(UpdateServerAccount::PasswordKey)));
    // A missing entry becomes an empty array here, so it fails the comparison.
    QCOMPARE(SecretStore().Read(QLatin1String(UpdateServerAccount::PasswordKey)).value_or(QByteArray()),
             Password.toUtf8());

    // The next run reads it from the keyring.
    m_boxes.AnswerBoxes(QMessageBox::Ok);
    dialog->m_Button_StartStop->click();
    // The first run ended with the very text awaited next. Seeing the connection message first
    // proves that the second run has begun and that the wait does not match the old status.
    QCOMPARE(dialog->m_StatusBar->text(), QStringLiteral("Установка соединения с сервером..."));
    QTRY_COMPARE(dialog->m_StatusBar->text(), QStringLiteral("Для программы нет обновлений."));
    // Both runs use the same record of boxes, and each adds one.
    QCOMPARE(m_boxes.SeenBoxes().size(), 2);
}

QTEST_MAIN(TestFendralDialog)
#include "tst_fendraldialog.moc"
