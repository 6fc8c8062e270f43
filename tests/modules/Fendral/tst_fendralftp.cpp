// Our FTP connection against a real server on loopback: login, binary transfers, the
// limits on what a server may send, time-outs, and an abort that acts at once.
#include "FtpConnection.h"
#include "FtpTestServer.h"
#include "SilentTcpServer.h"
#include "TestCertificate.h"
#include "TestPaths.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <limits>

namespace {

const QString User = QStringLiteral("updates");
const QString Password = QStringLiteral("s3cret pass");
// The servers of the transfer tests speak plain FTP.
constexpr bool ClearAllowed = true;

// Builds content that a text-mode transfer would damage: line breaks, a zero byte and 0x1a among
// others. The first five bytes are 13, 10, 0, 26, 255; each further group of five is one higher,
// wrapping at 256, so the next is 14, 11, 1, 27, 0. A shifted or repeated block is therefore
// likely to show.
QByteArray Binary(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char("\r\n\0\x1a\xff"[i % 5] + i / 5);
    return bytes;
}

// Logs in; false when the login did not succeed.
bool LogIn(FtpConnection* ftp, quint16 port)
{
    // The spy is connected before the login starts, so the answer cannot be missed.
    QSignalSpy finished(ftp, &FtpConnection::commandFinished);
    ftp->Login(QStringLiteral("127.0.0.1"), port, User, Password, ClearAllowed);
    // The second value of the signal is the error flag. wait() counts only signals that arrive
    // after it is called, so this relies on the login being answered from the event loop and not
    // inside Login().
    return finished.wait(10000) && !finished[0][1].toBool();
}

// Empty lines are dropped, and a file that cannot be opened gives the same empty list as an empty
// one.
QStringList ReadLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// A refused port on loopback: one that was free a moment ago.
quint16 ClosedPort()
{
    // The port is read before the local server is destroyed at the end of the function, which
    // stops the listening. Callers should use the number at once, before another program is given
    // it.
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

} // namespace

class TestFendralFtp : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void getsFilesInBinary();
    void loginFailures_data();
    void loginFailures();
    void silentServerTimesOut();
    void abortActsAtOnce();
    void transferFailures_data();
    void transferFailures();
    void serverDiesDuringTransfer();
    void passwordOnlyInsideTls_data();
    void passwordOnlyInsideTls();
    void slowTransfersFail_data();
    void slowTransfersFail();

private:
    // The folder, the server and the expected content are shared by the tests. They are filled
    // once in initTestCase and only read afterwards; tests that need a slow or a TLS server start
    // their own over the same folder.
    QTemporaryDir m_root;
    FtpTestServer m_server;
    QByteArray m_file;
};

// Serves one file of 300000 bytes, large enough to arrive in several pieces and to be slowed down
// measurably.
void TestFendralFtp::initTestCase()
{
    m_file = Binary(300000);
    QVERIFY(QDir().mkpath(m_root.filePath(QStringLiteral("Quaxel/Windows"))));
    QFile file(m_root.filePath(QStringLiteral("Quaxel/Windows/data.bin")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(m_file);
    // Closing writes out what is still buffered, so the server finds the whole file.
    file.close();
    QVERIFY(m_server.Start(m_root.path(), User, Password));
}

void TestFendralFtp::getsFilesInBinary()
{
    FtpConnection ftp;
    QSignalSpy finished(&ftp, &FtpConnection::commandFinished);
    QSignalSpy progress(&ftp, &FtpConnection::dataTransferProgress);
    // Login and Get return the number of the command, and commandFinished carries that number with
    // the error flag. Comparing both shows that the answer belongs to this very command.
    const int login = ftp.Login(QStringLiteral("127.0.0.1"), m_server.Port(), User, Password, ClearAllowed);
    QTRY_COMPARE(finished.size(), 1);
    QCOMPARE(finished[0], (QVariantList{login, false}));
    // A login moves no file, so it must not report progress.
    QVERIFY(progress.isEmpty());

    // Two transfers on the one login.
    for (int round = 0; round < 2; ++round) {
        QByteArray received;
        QBuffer buffer(&received);
        buffer.open(QIODevice::WriteOnly);
        // The spy keeps old reports. Those of the first round end at 300000, and the check for
        // rising values would fail when the second round starts again from a small number.
        progress.clear();
        // The limit equals the file's size, the tightest value that must still succeed;
        // transferFailures asks for one byte less.
        const int get = ftp.Get(QStringLiteral("Quaxel/Windows/data.bin"), &buffer, m_file.size());
        // The login is the first entry, so the first round waits for 2 answers and the second for
        // 3.
        QTRY_COMPARE(finished.size(), 2 + round);
        QCOMPARE(finished.last(), (QVariantList{get, false}));
        QCOMPARE(ftp.LastFailure(), FtpConnection::Failure::None);
        QCOMPARE(received.size(), m_file.size());
        QVERIFY(received == m_file);
        QVERIFY(!progress.isEmpty());
        // Starting from 0 and asking for strictly greater values rules out empty and repeated
        // reports; the last one must reach the full 300000.
        qint64 last = 0;
        for (const QVariantList& report : std::as_const(progress)) {
            QVERIFY(report[0].toLongLong() > last);
            last = report[0].toLongLong();
            QCOMPARE(report[1].toLongLong(), qint64(m_file.size()));
        }
        QCOMPARE(last, qint64(m_file.size()));
    }
}

// A refused port is only marked here and looked up when the row runs, so that it is as fresh as
// possible.
void TestFendralFtp::loginFailures_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<bool>("closedPort");
    QTest::addColumn<QString>("password");
    QTest::addColumn<FtpConnection::Failure>("failure");
    QTest::newRow("wrong password") << "127.0.0.1" << false << "wrong" << FtpConnection::Failure::Login;
    QTest::newRow("refused connection") << "127.0.0.1" << true << Password << FtpConnection::Failure::Connect;
    // A host that cannot be used must be answered like an unreachable one, through the signal and
    // with the Connect failure. The same holds for the empty host below.
    QTest::newRow("host with a blank") << "bad host" << false << Password << FtpConnection::Failure::Connect;
    QTest::newRow("no host set") << "" << false << Password << FtpConnection::Failure::Connect;
}

void TestFendralFtp::loginFailures()
{
    QFETCH(QString, host);
    QFETCH(bool, closedPort);
    QFETCH(QString, password);
    QFETCH(FtpConnection::Failure, failure);
    FtpConnection ftp;
    QSignalSpy finished(&ftp, &FtpConnection::commandFinished);
    // The command number is returned even when the login is bound to fail, and the failed answer
    // must carry it.
    const int id = ftp.Login(host, closedPort ? ClosedPort() : m_server.Port(), User, password, ClearAllowed);
    QTRY_COMPARE(finished.size(), 1);
    QCOMPARE(finished[0], (QVariantList{id, true}));
    QCOMPARE(ftp.LastFailure(), failure);
}

void TestFendralFtp::silentServerTimesOut()
{
    SilentTcpServer silent;
    QVERIFY(silent.Listen());
    FtpConnection ftp;
    // Shortened so that the failure arrives well within the 10 seconds waited below.
    ftp.SetTimeouts(1, 1);
    QSignalSpy finished(&ftp, &FtpConnection::commandFinished);
    ftp.Login(QStringLiteral("127.0.0.1"), silent.serverPort(), User, Password, ClearAllowed);
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 10000);
    QCOMPARE(finished[0][1].toBool(), true);
    // A connection that was accepted but never answered counts as Connect, not as Login. The
    // accepted count below shows that the time-out was not simply a port nobody listened on.
    QCOMPARE(ftp.LastFailure(), FtpConnection::Failure::Connect);
    QCOMPARE(silent.Accepted(), 1);
}

void TestFendralFtp::abortActsAtOnce()
{
    SilentTcpServer silent;
    QVERIFY(silent.Listen());
    FtpConnection ftp;
    QSignalSpy finished(&ftp, &FtpConnection::commandFinished);
    ftp.Login(QStringLiteral("127.0.0.1"), silent.serverPort(), User, Password, ClearAllowed);
    // Abort() is meant to hit a login under way, so the test first waits until the server has
    // accepted the connection.
    QTRY_COMPARE(silent.Accepted(), 1);
    ftp.Abort();
    // The server sees the connection closed.
    QTRY_COMPARE(silent.ClosedByPeer(), 1);

    // The object can log in again afterwards, and only that login is answered: no answer
    // to the aborted command came before it.
    const int id = ftp.Login(QStringLiteral("127.0.0.1"), m_server.Port(), User, Password, ClearAllowed);
    QTRY_COMPARE(finished.size(), 1);
    QCOMPARE(finished[0], (QVariantList{id, false}));
}

// initTestCase has run before the rows are built, so m_file already has its 300000 bytes and the
// second row allows 299999.
void TestFendralFtp::transferFailures_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<FtpConnection::Failure>("failure");
    QTest::newRow("missing file") << "Quaxel/Windows/none.bin" << qint64(1000) << FtpConnection::Failure::Transfer;
    QTest::newRow("one byte more than allowed")
        << "Quaxel/Windows/data.bin" << qint64(m_file.size() - 1) << FtpConnection::Failure::TooLarge;
    // A limit of 0 means that no byte may come, not that there is no limit.
    QTest::newRow("nothing allowed") << "Quaxel/Windows/data.bin" << qint64(0) << FtpConnection::Failure::TooLarge;
}

void TestFendralFtp::transferFailures()
{
    QFETCH(QString, path);
    QFETCH(qint64, limit);
    QFETCH(FtpConnection::Failure, failure);
    FtpConnection ftp;
    QVERIFY(LogIn(&ftp, m_server.Port()));
    // Connected after the login, so entry 0 is the answer to Get.
    QSignalSpy finished(&ftp, &FtpConnection::commandFinished);
    QByteArray received;
    QBuffer buffer(&received);
    buffer.open(QIODevice::WriteOnly);
    const int id = ftp.Get(path, &buffer, limit);
    QTRY_COMPARE(finished.size(), 1);
    QCOMPARE(finished[0], (QVariantList{id, true}));
    QCOMPARE(ftp.LastFailure(), failure);
    // The limit also holds for what reached the buffer: a file that is too large must not be
    // written beyond it before the transfer is stopped.
    QVERIFY(received.size() <= limit);
}

void TestFendralFtp::serverDiesDuringTransfer()
{
    FtpTestServer slow;
    // At 50000 bytes a second the file takes about six seconds, which leaves time to stop the
    // server in the middle.
    QVERIFY(slow.Start(m_root.path(), User, Password, {.throttle = 50000}));
    FtpConnection ftp;
    QVERIFY(LogIn(&ftp, slow.Port()));
    QSignalSpy finished(&ftp, &FtpConnection::commandFinished);
    QSignalSpy progress(&ftp, &FtpConnection::dataTransferProgress);
    QByteArray received;
    QBuffer buffer(&received);
    buffer.open(QIODevice::WriteOnly);
    ftp.Get(QStringLiteral("Quaxel/Windows/data.bin"), &buffer, m_file.size());
    // The first progress report proves that data is flowing; killing the server earlier could test
    // a failed start of the transfer instead.
    QTRY_VERIFY(!progress.isEmpty());
    slow.Kill();
    QTRY_COMPARE(finished.size(), 1);
    QCOMPARE(finished[0][1].toBool(), true);
    QCOMPARE(ftp.LastFailure(), FtpConnection::Failure::Transfer);
    // Part of the file may remain in the buffer after a failure, so callers must go by the error
    // flag and not by the presence of data.
    QVERIFY(received.size() < m_file.size());
}

// The rows pair what the server offers with what the caller allows. The last column names the way
// the password travelled, as the server recorded it.
void TestFendralFtp::passwordOnlyInsideTls_data()
{
    QTest::addColumn<bool>("tlsServer");
    QTest::addColumn<bool>("trusted");
    QTest::addColumn<QString>("user");
    QTest::addColumn<bool>("clearAllowed");
    QTest::addColumn<FtpConnection::Failure>("failure");
    QTest::addColumn<QString>("passwordSent"); // "tls", "clear" or empty: never
    QTest::newRow("TLS server") << true << true << User << false << FtpConnection::Failure::None << "tls";
    // Allowing clear text is only a permission: when the server offers TLS, the password still
    // goes through it.
    QTest::newRow("TLS server, clear allowed but not used")
        << true << true << User << true << FtpConnection::Failure::None << "tls";
    // An untrusted certificate ends the login before the user name is sent.
    QTest::newRow("TLS server, certificate not trusted")
        << true << false << User << false << FtpConnection::Failure::Tls << "";
    QTest::newRow("server without TLS") << false << true << User << false << FtpConnection::Failure::NoTls << "";
    QTest::newRow("server without TLS, clear allowed")
        << false << true << User << true << FtpConnection::Failure::None << "clear";
    // An empty user stands for an anonymous login, which goes through without TLS even though
    // clear text is not allowed.
    QTest::newRow("server without TLS, anonymous")
        << false << true << "" << false << FtpConnection::Failure::None << "clear";
}

void TestFendralFtp::passwordOnlyInsideTls()
{
    QFETCH(bool, tlsServer);
    QFETCH(bool, trusted);
    QFETCH(QString, user);
    QFETCH(bool, clearAllowed);
    QFETCH(FtpConnection::Failure, failure);
    QFETCH(QString, passwordSent);

    QTemporaryDir scratch;
    TestCertificate certificate;
    QVERIFY(certificate.Create(scratch.path()));
    FtpTestServer::Options options;
    // An empty path makes this a server without TLS.
    options.tlsPem = tlsServer ? certificate.ServerPem() : QString();
    options.anonymous = true;
    options.commandsFile = scratch.filePath(QStringLiteral("commands"));
    FtpTestServer server;
    QVERIFY(server.Start(m_root.path(), User, Password, options));
    // Set before the login, so that the connection can accept the certificate created for this
    // row. Without it the server's certificate stays unknown.
    if (trusted)
        qputenv(FtpConnection::ExtraCaVariable, certificate.CaFile().toLocal8Bit());
    // Runs also when a check below returns early, so the variable cannot leak into the next row.
    // Removing it when it was never set does no harm.
    const auto restore = qScopeGuard([] { qunsetenv(FtpConnection::ExtraCaVariable); });

    FtpConnection ftp;
    QSignalSpy finished(&ftp, &FtpConnection::commandFinished);
    ftp.Login(QStringLiteral("127.0.0.1"), server.Port(), user, Password, clearAllowed);
    QTRY_COMPARE(finished.size(), 1);
    QCOMPARE(ftp.LastFailure(), failure);
    if (failure == FtpConnection::Failure::None) {
        // The data connection is protected as well when the server insists.
        QByteArray received;
        QBuffer buffer(&received);
        buffer.open(QIODevice::WriteOnly);
        ftp.Get(QStringLiteral("Quaxel/Windows/data.bin"), &buffer, m_file.size());
        QTRY_COMPARE(finished.size(), 2);
        QCOMPARE(finished[1][1].toBool(), false);
        QVERIFY(received == m_file);
    }

    // The server's record is read last, so it covers the login and, where there was one, the
    // transfer.
    const QStringList commands = ReadLines(options.commandsFile);
    const QStringList passwords = commands.filter(QRegularExpression(QStringLiteral("^PASS ")));
    if (passwordSent.isEmpty()) {
        QVERIFY2(passwords.isEmpty(), qPrintable(commands.join(QLatin1Char(','))));
        // Where the password must stay back, the user name must too, so the refusal has to come
        // before the first login command.
        QVERIFY(commands.filter(QRegularExpression(QStringLiteral("^USER "))).isEmpty());
    } else {
        // Exactly one PASS line is expected, for example "PASS tls". A second login made for the
        // transfer would add another and fail here.
        QCOMPARE(passwords, QStringList{QStringLiteral("PASS ") + passwordSent});
    }
}

// Three limits are tried one at a time: a lowest speed, a time that depends on the size, and a
// ceiling on that time. In each failing row the other values are set so that they do not strike
// first.
void TestFendralFtp::slowTransfersFail_data()
{
    QTest::addColumn<int>("throttle");
    QTest::addColumn<int>("lowSpeedBytes");
    QTest::addColumn<int>("baseSeconds");
    QTest::addColumn<int>("minimumRate");
    // The most bytes the transfer is allowed (0: the file's size) and its ceiling.
    QTest::addColumn<qint64>("allowed");
    QTest::addColumn<int>("maximumSeconds");
    QTest::addColumn<FtpConnection::Failure>("failure");
    // The default ceiling is used in the rows that are not about it.
    const int ceiling = FtpConnection::SpeedLimits().maximumSeconds;
    // The limits are scaled down so that each case takes a few seconds.
    QTest::newRow("a trickle below the floor")
        << 2000 << 20000 << 60 << 1000 << qint64(0) << ceiling << FtpConnection::Failure::TooSlow;
    // At 100000 bytes a second the file takes about 3 seconds and stays well above the floor of
    // 1000. The base is 1 second, and 300000 bytes at the minimum rate account for only 0.3 more.
    QTest::newRow("longer than its size allows")
        << 100000 << 1000 << 1 << 1000000 << qint64(0) << ceiling << FtpConnection::Failure::TooSlow;
    // A size of 2^31 - 1 at 4096 bytes a second would allow six days; the file takes six seconds.
    QTest::newRow("longer than the ceiling") << 50000 << 1000 << 60 << 4096 << qint64(std::numeric_limits<int>::max())
                                             << 1 << FtpConnection::Failure::TooSlow;
    // Shows that the limits leave an ordinary transfer alone.
    QTest::newRow("fast enough") << 0 << 1000 << 60 << 1000000 << qint64(0) << ceiling << FtpConnection::Failure::None;
}

void TestFendralFtp::slowTransfersFail()
{
    QFETCH(int, throttle);
    QFETCH(int, lowSpeedBytes);
    QFETCH(int, baseSeconds);
    QFETCH(int, minimumRate);
    QFETCH(qint64, allowed);
    QFETCH(int, maximumSeconds);
    QFETCH(FtpConnection::Failure, failure);
    FtpTestServer server;
    QVERIFY(server.Start(m_root.path(), User, Password, {.throttle = throttle}));
    FtpConnection ftp;
    QVERIFY(LogIn(&ftp, server.Port()));
    // Set after the login and before Get, the command they are meant for. The low speed is
    // measured over 1 second in all rows, which keeps the first row short.
    ftp.SetSpeedLimits({.lowSpeedBytes = lowSpeedBytes,
                        .lowSpeedSeconds = 1,
                        .baseSeconds = baseSeconds,
                        .minimumBytesPerSecond = minimumRate,
                        .maximumSeconds = maximumSeconds});
    QSignalSpy finished(&ftp, &FtpConnection::commandFinished);
    QByteArray received;
    QBuffer buffer(&received);
    buffer.open(QIODevice::WriteOnly);
    // An allowed size of 0 in the row means the real size, 300000; the ceiling row passes
    // 2147483647 instead.
    ftp.Get(QStringLiteral("Quaxel/Windows/data.bin"), &buffer, allowed > 0 ? allowed : m_file.size());
    // A throttled file can take six seconds, longer than the usual wait of five, so the time is
    // raised to 20.
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 20000);
    QCOMPARE(ftp.LastFailure(), failure);
    // The error flag and LastFailure() must agree. A transfer that was cut off must also have
    // stopped before the whole file arrived.
    QCOMPARE(finished[0][1].toBool(), failure != FtpConnection::Failure::None);
    if (failure != FtpConnection::Failure::None)
        QVERIFY(received.size() < m_file.size());
}

// The tests need an event loop for sockets and signals but no windows.
QTEST_GUILESS_MAIN(TestFendralFtp)
#include "tst_fendralftp.moc"
