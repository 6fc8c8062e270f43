// The client command lines: how they are read from the settings store and how a line
// becomes the program and arguments that are started.
#include "CAction_CallSSHApp.h"
#include "CAction_CallTelnetApp.h"
#include "ClientCommandLines.h"
#include "ClientRecorder.h"
#include "FakeItemsContainer.h"
#include "FakeKernel.h"
#include "ModalBoxAnswerer.h"
#include "PelloryBuildConfig.h"

#include <QSettings>
#include <QWidget>
#include <QtTest>

#include <memory>

namespace {

constexpr quint64 Device = 7;
const QString TelnetKey = QStringLiteral("Pellory/TelnetClientCmdLine");
const QString SSHKey = QStringLiteral("Pellory/SSHClientCmdLine");

} // namespace

// Each row runs against a cleared settings store; load() checks which line ClientCommandLines
// settles on, start() what the action makes of it.
class TestPelloryCommandLines : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void load_data();
    void load();
    void start_data();
    void start();

private:
    ClientRecorder m_recorder;
};

void TestPelloryCommandLines::initTestCase()
{
    // Default-constructed QSettings objects find their store by these two names, so they are set
    // before the first one is used.
    QCoreApplication::setOrganizationName(QStringLiteral("Zelvane-group"));
    QCoreApplication::setApplicationName(QStringLiteral("Quaxel"));
    QVERIFY(m_recorder.Install());
}

void TestPelloryCommandLines::load_data()
{
    QTest::addColumn<QString>("key");
    // Invalid: nothing stored under the key.
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("fallback");
    QTest::addColumn<QString>("expected");

    const QString programFolder = QCoreApplication::applicationDirPath();
    const QString telnet = QStringLiteral(PELLORY_TELNET_CMDLINE);
    const QString ssh = QStringLiteral(PELLORY_SSH_CMDLINE);
    // This row and the next expect the built-in line unchanged, so it must not hold %AppPath%.
    QTest::newRow("telnet: nothing stored") << TelnetKey << QVariant() << telnet << telnet;
    QTest::newRow("ssh: nothing stored") << SSHKey << QVariant() << ssh << ssh;
    // Both placeholders are expanded, the quoted one and the bare one at the end; arg() likewise
    // fills every %1 of the expected text.
    QTest::newRow("default under the program folder")
        << TelnetKey << QVariant() << QStringLiteral("\"%AppPath%/Apps/client\" -telnet $IPAddress %AppPath%")
        << QStringLiteral("\"%1/Apps/client\" -telnet $IPAddress %1").arg(programFolder);
    // The placeholder is matched by case, so this spelling stays as it is.
    QTest::newRow("placeholder of the default in another case")
        << SSHKey << QVariant() << QStringLiteral("%apppath%/ssh $IPAddress")
        << QStringLiteral("%apppath%/ssh $IPAddress");
    QTest::newRow("stored line with slashes")
        << TelnetKey << QVariant(QStringLiteral("/usr/bin/telnet -l ops/noc $IPAddress $Port")) << telnet
        << QStringLiteral("/usr/bin/telnet -l ops/noc $IPAddress $Port");
    QTest::newRow("ssh: stored line") << SSHKey << QVariant(QStringLiteral("ssh -p $Port $IPAddress")) << ssh
                                      << QStringLiteral("ssh -p $Port $IPAddress");
    // A stored empty line counts as nothing stored and the default is used.
    QTest::newRow("telnet: stored empty") << TelnetKey << QVariant(QString()) << telnet << telnet;
    QTest::newRow("ssh: stored empty, default under the program folder")
        << SSHKey << QVariant(QString()) << QStringLiteral("%AppPath%/ssh $IPAddress")
        << programFolder + QStringLiteral("/ssh $IPAddress");
    // Only the default is expanded: a stored line keeps its placeholder, quotes included. The
    // fallback holds one too, so taking the wrong source would give a different text.
    QTest::newRow("program folder placeholder typed in a stored line")
        << TelnetKey << QVariant(QStringLiteral("\"%AppPath%/telnet\" $IPAddress"))
        << QStringLiteral("%AppPath%/telnet") << QStringLiteral("\"%AppPath%/telnet\" $IPAddress");
}

void TestPelloryCommandLines::load()
{
    QFETCH(QString, key);
    QFETCH(QVariant, stored);
    QFETCH(QString, fallback);
    QFETCH(QString, expected);
    // Save() in an earlier row may have filled the store, so it is emptied here.
    QSettings().clear();
    // An invalid variant leaves the key out, while QVariant(QString()) is valid and stores an
    // empty text.
    if (stored.isValid())
        QSettings().setValue(key, stored);
    const bool telnet = key == TelnetKey;
    const QString other = QStringLiteral("other-client $IPAddress");

    // The client not under test gets a line of its own, so a swap of the two arguments or keys
    // would show.
    ClientCommandLines lines(telnet ? fallback : other, telnet ? other : fallback);
    QCOMPARE(telnet ? lines.GetTelnetCmdLine() : lines.GetSSHCmdLine(), expected);
    QCOMPARE(telnet ? lines.GetSSHCmdLine() : lines.GetTelnetCmdLine(), other);

    // What is in use is what is written back, the expanded default included.
    lines.Save();
    QCOMPARE(QSettings().value(key).toString(), expected);
    // Without fallbacks the line can come only from the store. In the SSH rows this is the other
    // client's line, which shows that Save() writes both.
    QCOMPARE(ClientCommandLines(QString(), QString()).GetTelnetCmdLine(), lines.GetTelnetCmdLine());
}

void TestPelloryCommandLines::start_data()
{
    QTest::addColumn<bool>("ssh");
    // Null: the default line. "@RECORDER@" stands for the recorder's folder.
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("scopeId");
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    // Empty when the start succeeds.
    QTest::addColumn<QString>("failure");

    const QString v4 = QStringLiteral("192.0.2.10");
    const QString terminal = QStringLiteral("x-terminal-emulator");
    QTest::newRow("telnet default") << false << QString() << v4 << QString() << terminal
                                    << QStringList{"-e", "telnet", v4, "2323"} << QString();
    QTest::newRow("ssh default") << true << QString() << v4 << QString() << terminal
                                 << QStringList{"-e", "ssh", "-p", "2222", v4} << QString();
    QTest::newRow("address twice") << false << QStringLiteral("x-terminal-emulator $IPAddress:$Port $IPAddress") << v4
                                   << QString() << terminal << QStringList{v4 + ":2323", v4} << QString();
    QTest::newRow("placeholders in another case")
        << true << QStringLiteral("x-terminal-emulator $ipaddress $PORT $Port $IPADDRESS") << v4 << QString()
        << terminal << QStringList{"$ipaddress", "$PORT", "2222", "$IPADDRESS"} << QString();
    QTest::newRow("quoted program path with a blank")
        << false << QStringLiteral("\"@RECORDER@/client dir/my client\" -P $Port \"$IPAddress and more\"") << v4
        << QString() << QStringLiteral("client dir/my client") << QStringList{"-P", "2323", v4 + " and more"}
        << QString();
    QTest::newRow("no placeholders") << true << QStringLiteral("x-terminal-emulator -load session") << v4 << QString()
                                     << terminal << QStringList{"-load", "session"} << QString();
    QTest::newRow("program folder placeholder typed in the line")
        << false << QStringLiteral("x-terminal-emulator %AppPath%/x $Port") << v4 << QString() << terminal
        << QStringList{"%AppPath%/x", "2323"} << QString();
    // The blank of the scope must not cut fe80::1%my link into two arguments, so the values have
    // to go in after the line is split.
    QTest::newRow("scope id with a blank")
        << true << QString() << QStringLiteral("fe80::1") << QStringLiteral("my link") << terminal
        << QStringList{"-e", "ssh", "-p", "2222", "fe80::1%my link"} << QString();
    // A quote from the scope is plain text and opens no quoted part.
    QTest::newRow("scope id with a quote")
        << false << QString() << QStringLiteral("fe80::2") << QStringLiteral("a\"b c") << terminal
        << QStringList{"-e", "telnet", "fe80::2%a\"b c", "2323"} << QString();
    QTest::newRow("telnet: empty line") << false << QStringLiteral("") << v4 << QString() << QString() << QStringList()
                                        << QStringLiteral("Не удается запустить Telnet-клиент.");
    QTest::newRow("ssh: blank line") << true << QStringLiteral("   ") << v4 << QString() << QString() << QStringList()
                                     << QStringLiteral("Не удается запустить SSH-клиент.");
    QTest::newRow("ssh: missing program")
        << true << QStringLiteral("no-such-client-program $IPAddress") << v4 << QString() << QString() << QStringList()
        << QStringLiteral("Не удается запустить SSH-клиент.");
    // The path is the recorder's folder itself: it exists, but a directory cannot be run.
    QTest::newRow("telnet: program not executable")
        << false << QStringLiteral("@RECORDER@ $IPAddress") << v4 << QString() << QString() << QStringList()
        << QStringLiteral("Не удается запустить Telnet-клиент.");
}

void TestPelloryCommandLines::start()
{
    QFETCH(bool, ssh);
    QFETCH(QString, line);
    QFETCH(QString, address);
    QFETCH(QString, scopeId);
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(QString, failure);
    QVERIFY(m_recorder.CopyTo(m_recorder.Folder() + QStringLiteral("/client dir/my client")));

    QSettings().clear();
    ClientCommandLines lines(QStringLiteral(PELLORY_TELNET_CMDLINE), QStringLiteral(PELLORY_SSH_CMDLINE));
    // A null line keeps the built-in default, whereas an empty one that is not null replaces it.
    if (!line.isNull()) {
        line.replace(QStringLiteral("@RECORDER@"), m_recorder.Folder());
        (ssh ? lines.sshCmdLine : lines.telnetCmdLine) = line;
    }
    FakeItemsContainer items;
    ItemParams device;
    device.uid = Device;
    device.address = QHostAddress(address);
    // QHostAddress appends the scope to an IPv6 address after a percent sign: fe80::1 with "my
    // link" reads fe80::1%my link.
    device.address.setScopeId(scopeId);
    // Different ports, so a client given the other one's port would be noticed.
    device.telnetPort = 2323;
    device.sshPort = 2222;
    items.AddDevice(device);
    items.selected = {Device};
    QWidget mainWindow;
    FakeKernel kernel;
    kernel.mainWindow = &mainWindow;
    kernel.itemsContainer = &items;
    // Declared after lines and kernel, whose addresses it gets, so it is destroyed before them.
    std::unique_ptr<QAction> action;
    if (ssh)
        action = std::make_unique<CAction_CallSSHApp>(&kernel, &lines);
    else
        action = std::make_unique<CAction_CallTelnetApp>(&kernel, &lines);

    ModalBoxAnswerer answerer;
    // Set up before trigger(), because a modal box can hold that call until it is answered.
    answerer.AnswerBoxes(QMessageBox::Ok);
    m_recorder.Arm();
    action->trigger();
    if (!failure.isEmpty()) {
        // Runs the event loop until the box has been noted or the time is up.
        QTRY_COMPARE(answerer.SeenBoxes().size(), 1);
        const ModalBoxAnswerer::Seen box = answerer.SeenBoxes().first();
        QCOMPARE(box.title, ssh ? QStringLiteral("Запуск SSH-клиента") : QStringLiteral("Запуск Telnet-клиента"));
        QCOMPARE(box.text, failure);
        QCOMPARE(box.icon, QMessageBox::Warning);
        QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        // A failed start must leave no trace, neither a finished file nor one being written.
        QVERIFY(m_recorder.NothingRecorded());
        return;
    }
    QString started;
    QStringList recorded;
    // The client runs on its own, so its record may appear only after trigger() has returned.
    QVERIFY(m_recorder.WaitForStart(&started, &recorded));
    QCOMPARE(started, program);
    QCOMPARE(recorded, arguments);
    QVERIFY(answerer.SeenBoxes().isEmpty());
}

QTEST_MAIN(TestPelloryCommandLines)
#include "tst_pellorycommandlines.moc"
