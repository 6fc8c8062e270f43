// Our mail library against a real SMTP server on loopback.

#include "CurlMailTransfer.h"
#include "MailMessage.h"
#include "SendMailParams.h"
#include "SmtpTestServer.h"
#include "TestPaths.h"

#include <QElapsedTimer>
#include <QLibrary>
#include <QStringDecoder>
#include <QTcpServer>
#include <QtTest>

// The servers are started once and shared by the tests, so messages pile up in them. That is why
// the tests compare message counts before and after a send instead of expecting fixed numbers.
// Mail goes through the function resolved from the staged library, while text encoding and masking
// are called directly.
class TestSmtp : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void subjectEncoding_data();
    void subjectEncoding();
    void canonicalText_data();
    void canonicalText();
    void secretsMasked();
    void refused_data();
    void refused();
    void delivery_data();
    void delivery();
    void authentication_data();
    void authentication();
    void loginNeedsTls_data();
    void loginNeedsTls();
    void unreachablePort();
    void silentServer();
    void startTls_data();
    void startTls();

private:
    static SendMailParams Params(quint16 port);
    QString Send(SendMailParams params);
    bool MakeCertificates();

    // Null until initTestCase() resolves it; Send() calls it without a check.
    SendMailFn m_sendMail = nullptr;
    QString m_dir;
    QString m_caFile;
    // Four servers for the combinations of login and certificate: m_plain has neither, m_auth asks
    // for a login, m_tls has a certificate, and m_tlsAuth has both.
    SmtpTestServer m_plain;
    SmtpTestServer m_auth;
    SmtpTestServer m_tls;
    SmtpTestServer m_tlsAuth;
};

namespace {
const QString User = QStringLiteral("mailer");
// Cyrillic letters make the UTF-8 form differ from the characters, so both the login itself and
// the masking have to encode it properly.
const QString Password = QStringLiteral("Секрет-pa55:word");

// A failed QVERIFY leaves this helper but not its caller, which has to ask QTest whether the test
// has failed.
void RunOpenSsl(const QStringList& arguments)
{
    QProcess process;
    // Merged, so that the failure message below includes what openssl writes to stderr.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("openssl"), arguments);
    QVERIFY(process.waitForFinished(60000));
    QVERIFY2(process.exitCode() == 0, process.readAll().constData());
}
} // namespace

bool TestSmtp::MakeCertificates()
{
    // A throw-away CA and a server certificate for 127.0.0.1 signed by it.
    const QString ext = m_dir + QStringLiteral("/server.ext");
    QFile extFile(ext);
    if (!extFile.open(QIODevice::WriteOnly))
        return false;
    extFile.write("subjectAltName=IP:127.0.0.1,DNS:localhost\n");
    extFile.close();
    // Shared by both requests: a new P-256 key, left without a passphrase so that nothing stops to
    // ask for one.
    const QStringList ecKey{QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                            QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
    // With -x509 the request signs itself, which makes the CA certificate. The extensions allow it
    // to sign others.
    RunOpenSsl(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ecKey
               + QStringList{QStringLiteral("-keyout"), m_dir + QStringLiteral("/ca.key"), QStringLiteral("-out"),
                             m_caFile, QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                             QStringLiteral("/CN=Quaxel test CA"), QStringLiteral("-addext"),
                             QStringLiteral("basicConstraints=critical,CA:TRUE"), QStringLiteral("-addext"),
                             QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")});
    // The server's request is not signed yet and carries no alternative names.
    RunOpenSsl(QStringList{QStringLiteral("req")} + ecKey
               + QStringList{QStringLiteral("-keyout"), m_dir + QStringLiteral("/server.key"), QStringLiteral("-out"),
                             m_dir + QStringLiteral("/server.csr"), QStringLiteral("-subj"),
                             QStringLiteral("/CN=localhost")});
    // Signs the request with the CA key and adds the alternative names from the extension file.
    // Needs the output of both earlier steps.
    RunOpenSsl({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
                m_dir + QStringLiteral("/server.csr"), QStringLiteral("-CA"), m_caFile, QStringLiteral("-CAkey"),
                m_dir + QStringLiteral("/ca.key"), QStringLiteral("-CAcreateserial"), QStringLiteral("-out"),
                m_dir + QStringLiteral("/server.pem"), QStringLiteral("-days"), QStringLiteral("2"),
                QStringLiteral("-extfile"), ext});
    // Gathers failures from the three openssl runs, which return nothing themselves.
    return !QTest::currentTestFailed();
}

void TestSmtp::initTestCase()
{
    // A value inherited from the shell could make the untrusted certificate row succeed.
    qunsetenv(CurlMailTransfer::ExtraCaVariable);
    // The staged library, found the way the program finds it.
    m_sendMail =
        reinterpret_cast<SendMailFn>(QLibrary::resolve(TestPaths::StageDir() + QStringLiteral("/SMTP"), "SendMail"));
    // Null when the library or the symbol is not found. A failure here keeps QTest from running
    // the other tests, which would call through the pointer.
    QVERIFY(m_sendMail);

    m_dir = TestPaths::Scratch();
    m_caFile = m_dir + QStringLiteral("/ca.pem");
    // Before the servers, as two of them are given the certificate made here.
    QVERIFY(MakeCertificates());

    QVERIFY(m_plain.Start(m_dir + QStringLiteral("/plain"), {}));
    // The braces give login, password, certificate and key, in that order; empty strings leave a
    // feature out.
    QVERIFY(m_auth.Start(m_dir + QStringLiteral("/auth"), {User, Password, {}, {}}));
    const QString cert = m_dir + QStringLiteral("/server.pem");
    const QString key = m_dir + QStringLiteral("/server.key");
    QVERIFY(m_tls.Start(m_dir + QStringLiteral("/tls"), {{}, {}, cert, key}));
    QVERIFY(m_tlsAuth.Start(m_dir + QStringLiteral("/tlsauth"), {User, Password, cert, key}));
}

// A complete message that a server without a login accepts. Tests change the field they are about,
// so a refusal can be put down to that change.
SendMailParams TestSmtp::Params(quint16 port)
{
    SendMailParams params;
    params.serverAddress = QStringLiteral("127.0.0.1");
    params.port = port;
    params.fromAddress = QStringLiteral("quaxel@example.org");
    params.toAddress = QStringLiteral("operator@example.org");
    params.subject = QStringLiteral("Уведомление от Quaxel.");
    params.body = QStringLiteral("Тестовое письмо.");
    return params;
}

// Returns the error text, empty on success. The parameters are taken by value, so the pointer to
// the local string does not end up in the caller's copy.
QString TestSmtp::Send(SendMailParams params)
{
    QString error;
    params.errorText = &error;
    m_sendMail(&params);
    return error;
}

void TestSmtp::subjectEncoding_data()
{
    // clang-format off
    QTest::addColumn<QString>("subject");
    // True when the subject must go out as it stands, false when it must become encoded words.
    QTest::addColumn<bool>("plain");
    QTest::newRow("ascii") << QStringLiteral("Event on 10.0.0.1") << true;
    QTest::newRow("empty") << QString() << true;
    QTest::newRow("cyrillic") << QStringLiteral("Уведомление от Quaxel.") << false;
    // Plain ASCII, yet it has to be encoded: sent as it stands, a mail reader would decode it and
    // show something else.
    QTest::newRow("looks encoded") << QStringLiteral("=?UTF-8?B?AA==?=") << false;
    // Too long for one line and without a space to fold at, so even ASCII needs encoded words.
    QTest::newRow("long ascii") << QString(120, QLatin1Char('x')) << false;
    // Two bytes a letter make 180 bytes, too many for one encoded word.
    QTest::newRow("long cyrillic") << QString(90, QChar(0x0416)) << false;
    // Four bytes a character in UTF-8 and two units in a QString, so a split by units could break
    // a pair.
    QTest::newRow("surrogate pairs") << QString::fromUtf8("\xF0\x9F\x98\x80").repeated(30) << false;
    // Characters of one, two, three and four bytes make ten bytes a round, so a cut at a fixed
    // byte count would often land inside a character.
    QTest::newRow("mixed widths") << (QStringLiteral("aЖ") + QString::fromUtf8("\xE2\x82\xAC\xF0\x9F\x98\x80")).repeated(20) << false;
    // clang-format on
}

void TestSmtp::subjectEncoding()
{
    QFETCH(QString, subject);
    QFETCH(bool, plain);
    // The field name is included because it uses up part of the first line's limit.
    const QByteArray header = "Subject: " + MailMessage::EncodeSubject(subject);
    const QList<QByteArray> lines = header.split('\n');
    for (const QByteArray& line : lines)
        QVERIFY2(line.size() <= 77, line.constData()); // 76 characters and the CR
    if (plain) {
        QCOMPARE(header, "Subject: " + subject.toLatin1());
        return;
    }
    // Every encoded word decodes to whole characters on its own.
    QString decoded;
    for (QByteArray word : MailMessage::EncodeSubject(subject).split('\n')) {
        // Drops the CR at the end and the space that marks a continued line.
        word = word.trimmed();
        QVERIFY(word.startsWith("=?UTF-8?B?") && word.endsWith("?="));
        // A new decoder for each word carries no bytes over, so a character split between two
        // words cannot come out whole.
        QStringDecoder utf8(QStringDecoder::Utf8);
        // The opening mark takes 10 characters and the closing one 2. For "=?UTF-8?B?0JY=?=", 16
        // characters long, this takes the 4 from position 10, "0JY=", which decodes to the letter
        // "Ж".
        decoded += utf8.decode(QByteArray::fromBase64(word.mid(10, word.size() - 12)));
        QVERIFY(!utf8.hasError());
    }
    // The words are joined without a gap, as a mail reader ignores the white space between
    // neighbouring encoded words.
    QCOMPARE(decoded, subject);
}

void TestSmtp::canonicalText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("lf") << QStringLiteral("a\nb\n") << QByteArray("a\r\nb\r\n");
    QTest::newRow("crlf") << QStringLiteral("a\r\nb") << QByteArray("a\r\nb");
    // A lone CR is a line break of its own.
    QTest::newRow("cr") << QStringLiteral("a\rb") << QByteArray("a\r\nb");
    // Two breaks, not three: the CR and LF of a pair count once.
    QTest::newRow("crlf then lf") << QStringLiteral("a\r\n\nb") << QByteArray("a\r\n\r\nb");
    QTest::newRow("utf-8") << QStringLiteral("Ж") << QByteArray("\xD0\x96");
}

void TestSmtp::canonicalText()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, expected);
    QCOMPARE(MailMessage::CanonicalText(text), expected);
}

void TestSmtp::secretsMasked()
{
    SendMailParams params = Params(25);
    params.useLoginAndPassword = true;
    params.login = User;
    params.password = Password;
    const QByteArray login = User.toUtf8();
    const QByteArray password = Password.toUtf8();
    // A server reply that repeats the secrets in four forms: the password in clear, the password
    // and the login in Base64 as AUTH LOGIN sends them, and the single Base64 string of AUTH
    // PLAIN, with a zero byte before the login and before the password.
    const QString text =
        QStringLiteral("535 %1 %2 %3 %4")
            .arg(Password, QString::fromLatin1(password.toBase64()), QString::fromLatin1(login.toBase64()),
                 QString::fromLatin1(('\0' + login + '\0' + password).toBase64()));
    const QString masked = CurlMailTransfer::WithoutSecrets(text, params);
    QCOMPARE(masked, QStringLiteral("535 *** *** *** ***"));
    // With the login switched off the same text has to come back untouched, even though both
    // fields are still filled in.
    params.useLoginAndPassword = false;
    QCOMPARE(CurlMailTransfer::WithoutSecrets(text, params), text);
}

// Values that would break out of their place in the SMTP dialogue or the message header. They have
// to be refused, not cleaned up and sent.
void TestSmtp::refused_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::newRow("server with line break") << "server" << QStringLiteral("127.0.0.1\r\nHELO x");
    QTest::newRow("server blank") << "server" << QStringLiteral("   ");
    QTest::newRow("server with path") << "server" << QStringLiteral("127.0.0.1/x");
    // Closes the address and starts a command of its own, which would add a second recipient.
    QTest::newRow("sender with line break") << "from" << QStringLiteral("a@b.c>\r\nRCPT TO:<evil@x.y");
    QTest::newRow("recipient with line break") << "to" << QStringLiteral("operator@example.org\nDATA");
    // No line break is needed here: the closing bracket ends the address and the rest would be
    // read as a parameter of the command.
    QTest::newRow("recipient with parameters") << "to" << QStringLiteral("a@b.c> NOTIFY=NEVER");
    QTest::newRow("recipient with tab") << "to" << QStringLiteral("a@b.c\t");
    QTest::newRow("recipient empty") << "to" << QString();
    // Would add a header line, and with it a hidden recipient.
    QTest::newRow("subject with header") << "subject" << QStringLiteral("Hi\r\nBcc: evil@x.y");
    QTest::newRow("subject with NUL") << "subject" << QStringLiteral("Hi") + QChar(0) + QStringLiteral("x");
}

void TestSmtp::refused()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    SendMailParams params = Params(m_plain.Port());
    if (field == QLatin1String("server"))
        params.serverAddress = value;
    else if (field == QLatin1String("from"))
        params.fromAddress = value;
    else if (field == QLatin1String("to"))
        params.toAddress = value;
    else
        params.subject = value;
    // An error alone is not enough: the count shows that nothing was delivered before the refusal.
    const qsizetype before = m_plain.Messages().size();
    QVERIFY(!Send(params).isEmpty());
    QCOMPARE(m_plain.Messages().size(), before);
}

void TestSmtp::delivery_data()
{
    // clang-format off
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("body");
    QTest::newRow("cyrillic") << QStringLiteral("127.0.0.1") << QStringLiteral("Уведомление от Quaxel.")
                              << QStringLiteral("Тестовое письмо. Дата/время: Thu Dec 17 04:56:42 2026.\nТип события: проба.");
    // A line with a single dot ends the message in SMTP, so leading dots have to be doubled on the
    // way and restored by the server. The last line checks this at the very end of the text.
    QTest::newRow("dot lines") << QStringLiteral("127.0.0.1") << QStringLiteral("dots")
                               << QStringLiteral("first\n.\n..\n.hidden\nlast\n.");
    // Long enough to need several encoded words, with four-byte characters among them.
    QTest::newRow("long subject") << QStringLiteral("localhost")
                                  << QString::fromUtf8("Очень длинная тема письма \xF0\x9F\x98\x80 ").repeated(8)
                                  << QStringLiteral("x");
    // Spaces around the server name are dropped, unlike a name made of nothing but spaces, which
    // refused() expects to fail. Subject and body may both be empty.
    QTest::newRow("empty texts") << QStringLiteral(" 127.0.0.1 ") << QString() << QString();
    // 3000 letters of two bytes make a 6000-byte line, far over the 998 that mail allows, so the
    // body has to be encoded for transfer. The server address is given in brackets.
    QTest::newRow("long line") << QStringLiteral("[127.0.0.1]") << QStringLiteral("s") << QString(3000, QChar(0x0436));
    // clang-format on
}

void TestSmtp::delivery()
{
    QFETCH(QString, server);
    QFETCH(QString, subject);
    QFETCH(QString, body);
    SendMailParams params = Params(m_plain.Port());
    params.serverAddress = server;
    params.subject = subject;
    params.body = body;
    const qsizetype before = m_plain.Messages().size();
    QCOMPARE(Send(params), QString());
    const QList<QJsonObject> messages = m_plain.Messages();
    // Exactly one more, so a message sent twice fails as well.
    QCOMPARE(messages.size(), before + 1);
    const QJsonObject message = messages.last();
    QCOMPARE(message.value("mail_from").toString(), params.fromAddress);
    QCOMPARE(message.value("rcpt_tos").toArray().size(), 1);
    QCOMPARE(message.value("rcpt_tos").toArray().at(0).toString(), params.toAddress);
    QCOMPARE(message.value("subject").toString(), subject);
    // Line breaks arrive as CR LF whatever the body used, so the expected text is brought to that
    // form first.
    QCOMPARE(message.value("body").toString(), QString::fromUtf8(MailMessage::CanonicalText(body)));
    const QString raw = message.value("raw").toString();
    // Looks for an LF with some character other than CR before it.
    QVERIFY(!raw.contains(QRegularExpression(QStringLiteral("[^\\r]\\n"))));
    // Checks the message as transferred, where the long row must have been broken into short
    // lines.
    for (const QString& line : raw.split(QStringLiteral("\r\n")))
        QVERIFY(line.size() <= 78);
}

void TestSmtp::authentication_data()
{
    QTest::addColumn<bool>("useLogin");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("delivered");
    QTest::newRow("accepted") << true << Password << true;
    QTest::newRow("wrong password") << true << QStringLiteral("Неверный-pa55") << false;
    // This server insists on a login, so mail without one is turned away.
    QTest::newRow("no login") << false << QString() << false;
}

void TestSmtp::authentication()
{
    QFETCH(bool, useLogin);
    QFETCH(QString, password);
    QFETCH(bool, delivered);
    // Makes the server's certificate trusted, which leaves the login as the one thing that decides
    // the outcome.
    qputenv(CurlMailTransfer::ExtraCaVariable, m_caFile.toLocal8Bit());
    // The macros below return early on failure; the guard still clears the variable for the next
    // row.
    const auto unset = qScopeGuard([] { qunsetenv(CurlMailTransfer::ExtraCaVariable); });
    SendMailParams params = Params(m_tlsAuth.Port());
    params.useLoginAndPassword = useLogin;
    params.login = User;
    params.password = password;
    const qsizetype before = m_tlsAuth.Messages().size();
    const QString error = Send(params);
    QCOMPARE(error.isEmpty(), delivered);
    QCOMPARE(m_tlsAuth.Messages().size(), before + (delivered ? 1 : 0));
    // The server notes the kind of channel for each attempt, and a login outside TLS would show up
    // here.
    for (const QString& attempt : m_tlsAuth.AuthAttempts())
        QCOMPARE(attempt, QStringLiteral("tls"));
    if (delivered) {
        QVERIFY(m_tlsAuth.Messages().last().value("authenticated").toBool());
        return;
    }
    // Any string contains the empty one, so the row without a password would fail these checks for
    // no reason.
    if (!password.isEmpty()) {
        QVERIFY(!error.contains(password));
        // The Base64 form gives the password away just as well as the clear text.
        QVERIFY(!error.contains(QString::fromLatin1(password.toUtf8().toBase64())));
    }
}

void TestSmtp::loginNeedsTls_data()
{
    QTest::addColumn<QString>("server");
    QTest::newRow("server asks for a login") << QStringLiteral("auth");
    QTest::newRow("server without login") << QStringLiteral("plain");
}

void TestSmtp::loginNeedsTls()
{
    // Neither server offers STARTTLS (or an attacker took it out of the answer): the
    // login must not go out in clear text, so nothing is sent at all.
    QFETCH(QString, server);
    // Both were started without a certificate. One asks for a login and the other does not, and
    // the result has to be the same.
    SmtpTestServer& peer = server == QLatin1String("auth") ? m_auth : m_plain;
    SendMailParams params = Params(peer.Port());
    params.useLoginAndPassword = true;
    params.login = User;
    params.password = Password;
    const qsizetype before = peer.Messages().size();
    const QString error = Send(params);
    // The message has to name the missing feature and also tell the user that the login was held
    // back.
    QVERIFY(error.contains(QStringLiteral("STARTTLS")));
    QVERIFY2(error.contains(QStringLiteral("логин и пароль не отправлены")), qPrintable(error));
    QVERIFY(!error.contains(Password));
    // No attempt at all, not merely a failed one: a rejected login would already have exposed the
    // password.
    QCOMPARE(peer.AuthAttempts(), QStringList());
    QCOMPARE(peer.Messages().size(), before);
}

void TestSmtp::unreachablePort()
{
    // Listening briefly gets a free port from the system; once closed, nobody answers on it.
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();
    QElapsedTimer timer;
    timer.start();
    QVERIFY(!Send(Params(port)).isEmpty());
    // The two extra seconds allow for a slow machine. The point is that the call returns by its
    // own time limit.
    QVERIFY(timer.elapsed() < (CurlMailTransfer::ConnectTimeoutSeconds + 2) * 1000);
}

void TestSmtp::silentServer()
{
    // The kernel completes the connection, nobody ever answers it.
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    QElapsedTimer timer;
    timer.start();
    QVERIFY(!Send(Params(silent.serverPort())).isEmpty());
    // The connection succeeds here, so it is the response limit that has to end the wait, with
    // five seconds to spare.
    QVERIFY(timer.elapsed() < (CurlMailTransfer::ResponseTimeoutSeconds + 5) * 1000);
}

void TestSmtp::startTls_data()
{
    QTest::addColumn<QString>("caFile");
    QTest::addColumn<bool>("withAuth");
    QTest::addColumn<bool>("delivered");
    // No CA file is named, and the throw-away CA is unknown to the system, so the certificate has
    // to be rejected.
    QTest::newRow("untrusted certificate") << QString() << false << false;
    QTest::newRow("trusted by the extra CA file") << QStringLiteral("ca") << false << true;
    QTest::newRow("login over TLS") << QStringLiteral("ca") << true << true;
    // A CA file that cannot be read must stop the delivery instead of turning the certificate
    // check off.
    QTest::newRow("missing CA file") << QStringLiteral("missing") << false << false;
}

void TestSmtp::startTls()
{
    QFETCH(QString, caFile);
    QFETCH(bool, withAuth);
    QFETCH(bool, delivered);
    // An empty name leaves the variable unset, as initTestCase() and the guard of the previous row
    // left it.
    if (caFile == QLatin1String("ca"))
        qputenv(CurlMailTransfer::ExtraCaVariable, m_caFile.toLocal8Bit());
    else if (caFile == QLatin1String("missing"))
        qputenv(CurlMailTransfer::ExtraCaVariable, QByteArray(m_dir.toLocal8Bit() + "/none.pem"));
    const auto unset = qScopeGuard([] { qunsetenv(CurlMailTransfer::ExtraCaVariable); });
    // The server that requires a login is used when one is sent, and otherwise the one that takes
    // mail without it.
    SmtpTestServer& server = withAuth ? m_tlsAuth : m_tls;
    SendMailParams params = Params(server.Port());
    params.useLoginAndPassword = withAuth;
    params.login = User;
    params.password = Password;
    const qsizetype before = server.Messages().size();
    const QString error = Send(params);
    QCOMPARE(error.isEmpty(), delivered);
    QCOMPARE(server.Messages().size(), before + (delivered ? 1 : 0));
    if (delivered) {
        // The server's own record confirms that the message came over TLS, which an empty error
        // text alone would not show.
        QVERIFY(server.Messages().last().value("tls").toBool());
        QCOMPARE(server.Messages().last().value("authenticated").toBool(), withAuth);
    }
}

QTEST_GUILESS_MAIN(TestSmtp)
#include "tst_smtp.moc"
