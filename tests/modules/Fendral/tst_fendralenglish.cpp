// The updates downloader under the English translation: its action, the dialog and what
// a run reports leave nothing in Russian.
#include "CAction_DownloadUpdates.h"
#include "CUpdateDlg.h"
#include "FakeKernel.h"
#include "FtpTestServer.h"
#include "ModalBoxAnswerer.h"
#include "RussianLeft.h"
#include "SecretStore.h"
#include "SigningTool.h"
#include "SuspendedProcess.h"
#include "UpdateServerAccount.h"
#include "UpdateServerTree.h"

#include <QDir>
#include <QSettings>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// The same pair is given to the test server and to the program's settings and secret store, so a
// login made by the dialog is accepted.
const QString User = QStringLiteral("quaxel");
const QString Password = QStringLiteral("Upd4te-S3cret");

// A program folder with its download folder, an update server offering nothing newer,
// and the update dialog over them.
struct UpdateFixture
{
    // Order matters: the port is known only once the server has started, so the settings are
    // written after Start(). Whether the start worked is kept in serverStarted, which windows()
    // checks before it opens anything.
    UpdateFixture()
    {
        QDir(program.path()).mkpath(QStringLiteral("Updates/Download"));
        qputenv("QUAXEL_PROGRAM_DIR", program.path().toUtf8());
        UpdateServerTree(serverRoot.path()).Offer(QStringLiteral("0.8.4.0"), QStringLiteral("setup.exe"), "installer");
        serverStarted = server.Start(serverRoot.path(), User, Password);
        UseServer(server.Port());
        SecretStore().Write(QLatin1String(UpdateServerAccount::PasswordKey), Password.toUtf8());
    }
    // The settings outlive a fixture, so they are cleared here; otherwise the next row would start
    // with the host, port and user of this one. The members are destroyed after this body, so the
    // server and both folders still exist while it runs.
    ~UpdateFixture()
    {
        QSettings().clear();
        SecretStore().Remove(QLatin1String(UpdateServerAccount::PasswordKey));
        qunsetenv("QUAXEL_PROGRAM_DIR");
    }

    // Can be called again to point the program elsewhere: the later port replaces the one the
    // constructor wrote. It must run before the dialog's run starts.
    static void UseServer(quint16 port)
    {
        QSettings settings;
        settings.setValue(QLatin1String(UpdateServerAccount::HostKey), QStringLiteral("127.0.0.1"));
        settings.setValue(QLatin1String(UpdateServerAccount::PortKey), port);
        settings.setValue(QLatin1String(UpdateServerAccount::UserKey), User);
        // The loopback server speaks plain FTP.
        settings.setValue(QLatin1String(UpdateServerAccount::AllowClearPasswordKey), true);
    }

    // Runs the dialog until it is idle again; every status line shown on the way, the
    // boxes and the dialog at the end are looked at.
    QStringList Run(const QByteArray& key)
    {
        CUpdateDlg dialog(key, &script, nullptr);
        dialog.show();
        // The button's text tells the state: it is remembered while idle, and the run counts as
        // over when the same text is back.
        const QString idle = dialog.m_Button_StartStop->text();
        QStringList statuses;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            // Sampled every 5 ms, a status is added only when it differs from the last one, so a
            // text that stays for a second appears once and not 200 times.
            if (statuses.isEmpty() || statuses.constLast() != dialog.m_StatusBar->text())
                statuses.append(dialog.m_StatusBar->text());
        });
        watch.start(5);
        // Set up before the click, since a message box opened during the run would otherwise wait
        // for a user.
        answerer.AnswerBoxes(QMessageBox::Ok);
        dialog.m_Button_StartStop->click();
        // The timer fires only from an event loop, so the status set by the click itself is taken
        // by hand here. The window is then searched once while the run may still be going on.
        statuses.append(dialog.m_StatusBar->text());
        QStringList found = RussianLeft::InWindow(&dialog);
        // A run that already ended inside click() passes at once. A run that hangs is added to the
        // findings after 10 seconds, so the caller sees it in the same list as the Russian texts.
        if (!QTest::qWaitFor([&] { return dialog.m_Button_StartStop->text() == idle; }, 10000))
            found << QStringLiteral("the run did not end");
        statuses.append(dialog.m_StatusBar->text());
        // The last status is shown whole.
        QLabel* status = dialog.m_StatusBar;
        // A label 16 pixels tall whose text needs 32 at its present width is reported as "16 of
        // 32".
        if (status->height() < status->heightForWidth(status->width()))
            found << QStringLiteral("status cut: %1 of %2 pixels tall")
                         .arg(status->height())
                         .arg(status->heightForWidth(status->width()));
        QStringList texts;
        for (const ModalBoxAnswerer::Seen& box : answerer.SeenBoxes())
            texts << box.title << box.text;
        return found + RussianLeft::InWindow(&dialog) + RussianLeft::InTexts(QStringLiteral("status"), statuses)
               + RussianLeft::InTexts(QStringLiteral("message box"), texts);
    }

    QTemporaryDir program;
    QTemporaryDir serverRoot;
    FtpTestServer server;
    bool serverStarted = false;
    ModalBoxAnswerer answerer;
    // Passed by address to the dialog and the action; the fixture owns it and outlives both.
    std::unique_ptr<SuspendedProcess> script;
};

} // namespace

using Opener = std::function<QStringList(UpdateFixture*)>;
// Lets an Opener be a column of the test data; the macro has to stand outside any namespace.
Q_DECLARE_METATYPE(Opener)

class TestFendralEnglish : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void windows_data();
    void windows();
};

void TestFendralEnglish::initTestCase()
{
    // QSettings objects built without arguments find their store by these two names, so they are
    // set before a fixture exists.
    QCoreApplication::setOrganizationName(QStringLiteral("Zelvane-group"));
    QCoreApplication::setApplicationName(QStringLiteral("Quaxel"));
    // A failure here ends the whole test before a row can write or remove a password in the secret
    // store.
    QCOMPARE(qEnvironmentVariable("QUAXEL_TEST_KEYRING"), QStringLiteral("1"));
    QVERIFY(RussianLeft::InstallEnglish());
}

// Each row holds a function that windows() calls with a fresh fixture. It returns the findings,
// one text per fault, and an empty list means the row passed.
void TestFendralEnglish::windows_data()
{
    QTest::addColumn<Opener>("open");
    QTest::newRow("action") << Opener([](UpdateFixture* f) {
        FakeKernel kernel;
        CAction_DownloadUpdates action(&kernel, SigningTool::TestPublicKey(), &f->script);
        return RussianLeft::InActions({&action});
    });
    QTest::newRow("idle dialog") << Opener([](UpdateFixture* f) {
        CUpdateDlg dialog(SigningTool::TestPublicKey(), &f->script, nullptr);
        dialog.show();
        return RussianLeft::InWindow(&dialog);
    });
    QTest::newRow("no update on the server") << Opener([](UpdateFixture* f) {
        QStringList found = f->Run(SigningTool::TestPublicKey());
        // Without this count a run that showed no box would pass, as there would be no box text to
        // search.
        if (f->answerer.SeenBoxes().size() != 1)
            found << QStringLiteral("%1 boxes shown instead of 1").arg(f->answerer.SeenBoxes().size());
        return found;
    });
    QTest::newRow("refused connection") << Opener([](UpdateFixture* f) {
        // Port 0 lets the system choose a free port; once the server is closed nothing listens
        // there, and the connection is refused. This replaces the working port set by the fixture.
        QTcpServer closed;
        closed.listen(QHostAddress::LocalHost, 0);
        const quint16 port = closed.serverPort();
        closed.close();
        f->UseServer(port);
        return f->Run(SigningTool::TestPublicKey());
    });
    // An empty key stands for a build without one. The run must still return to idle and explain
    // itself without Russian text.
    QTest::newRow("no key in the build") << Opener([](UpdateFixture* f) { return f->Run(QByteArray()); });
}

void TestFendralEnglish::windows()
{
    QFETCH(Opener, open);
    UpdateFixture f;
    QVERIFY(f.serverStarted);
    const QStringList russian = open(&f);
    QVERIFY2(russian.isEmpty(), qPrintable(russian.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestFendralEnglish)
#include "tst_fendralenglish.moc"
