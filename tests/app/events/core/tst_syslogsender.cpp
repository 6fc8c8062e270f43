/*
 * Pins down the exact bytes of a syslog line and then their journey over UDP. Table rows go
 * through the static FormatLine and are compared with written-out byte strings, which cover the
 * priority number, date padding, encoding and length limit. The network test can therefore use
 * FormatLine itself as its reference: it sends from a worker thread to a loopback socket and
 * checks that the datagram carries the same bytes.
 */
#include "CSyslogSender.h"
#include "TestWorker.h"

#include <QHostInfo>
#include <QNetworkDatagram>
#include <QUdpSocket>
#include <QtTest>

class TestSyslogSender : public QObject
{
    Q_OBJECT
private slots:
    void formatLine_data();
    void formatLine();
    void localHostName();
    void datagramFromWorkerThread_data();
    void datagramFromWorkerThread();
};

// The number in angle brackets is facility * 8 + severity, so facility 1 with severity 6 gives 8 +
// 6 = 14. Rows vary one property at a time, mostly around the same date and priority, so a failing
// row name points at the broken rule.
void TestSyslogSender::formatLine_data()
{
    // clang-format off
    QTest::addColumn<QString>("host");
    QTest::addColumn<QDateTime>("when");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("facility");
    QTest::addColumn<int>("severity");
    QTest::addColumn<QByteArray>("expected");

    // A day below 10 is padded with a space, giving two spaces before the 5, while hours, minutes
    // and seconds are padded with zeros.
    const QDateTime march5(QDate(2026, 3, 5), QTime(9, 4, 7));
    QTest::newRow("day below 10") << QStringLiteral("gate") << march5 << QStringLiteral("hello") << 1 << 6
                                  << QByteArray("<14>Mar  5 09:04:07 gate ZelvaneQuaxel: hello");
    QTest::newRow("day 10") << QStringLiteral("gate") << QDateTime(QDate(2026, 10, 10), QTime(23, 59, 59))
                            << QStringLiteral("x") << 1 << 6
                            << QByteArray("<14>Oct 10 23:59:59 gate ZelvaneQuaxel: x");
    QTest::newRow("midnight") << QStringLiteral("gate") << QDateTime(QDate(2026, 12, 31), QTime(0, 0, 0))
                              << QStringLiteral("x") << 1 << 6
                              << QByteArray("<14>Dec 31 00:00:00 gate ZelvaneQuaxel: x");
    // The English month names are spelled out here instead of being taken from a locale, so
    // formatting that followed the system language would fail.
    const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    for (int month = 1; month <= 12; ++month) {
        QTest::addRow("month %d", month)
            << QStringLiteral("h") << QDateTime(QDate(2025, month, 28), QTime(12, 0, 1)) << QStringLiteral("m")
            << 1 << 6 << (QByteArray("<14>") + months[month - 1] + " 28 12:00:01 h ZelvaneQuaxel: m");
    }
    // The two priority rows are the ends of the range: 0 * 8 + 0 = 0, written as a single digit,
    // and 23 * 8 + 7 = 191.
    QTest::newRow("priority 0") << QStringLiteral("h") << march5 << QStringLiteral("m") << 0 << 0
                                << QByteArray("<0>Mar  5 09:04:07 h ZelvaneQuaxel: m");
    QTest::newRow("priority 191") << QStringLiteral("h") << march5 << QStringLiteral("m") << 23 << 7
                                  << QByteArray("<191>Mar  5 09:04:07 h ZelvaneQuaxel: m");
    // A host name of 40 characters keeps its first 32, and the rest of the line follows unharmed.
    QTest::newRow("host name cut") << QString(40, QLatin1Char('n')) << march5 << QStringLiteral("m") << 1 << 6
                                   << (QByteArray("<14>Mar  5 09:04:07 ") + QByteArray(32, 'n')
                                       + " ZelvaneQuaxel: m");
    // Each Cyrillic letter is expected as one byte, as in Windows-1251, not as the two bytes UTF-8
    // would need.
    QTest::newRow("cyrillic") << QStringLiteral("gate") << march5 << QStringLiteral("Отключился интерфейс 2") << 1
                              << 6
                              << QByteArray("<14>Mar  5 09:04:07 gate ZelvaneQuaxel: "
                                            "\xce\xf2\xea\xeb\xfe\xf7\xe8\xeb\xf1\xff "
                                            "\xe8\xed\xf2\xe5\xf0\xf4\xe5\xe9\xf1 2");
    // A character the single-byte encoding lacks becomes one question mark, and the text after it
    // is kept.
    QTest::newRow("unencodable") << QStringLiteral("gate") << march5 << QStringLiteral("a中b") << 1 << 6
                                 << QByteArray("<14>Mar  5 09:04:07 gate ZelvaneQuaxel: a?b");
    // Control characters are replaced one for one by spaces, not dropped or merged: CR and LF give
    // two, the tab gives one, and 0x7F with U+0085 give two more. The datagram thus stays a single
    // line.
    QTest::newRow("control characters")
        << QStringLiteral("gate") << march5 << QStringLiteral("a\r\nb\tc\x7f") + QChar(0x85) + QStringLiteral("d")
        << 1 << 6 << QByteArray("<14>Mar  5 09:04:07 gate ZelvaneQuaxel: a  b c  d");

    const QByteArray header("<14>Mar  5 09:04:07 gate ZelvaneQuaxel: ");
    // The header takes 40 bytes, which leaves 984 for the text within the limit of 1024.
    const int room = 1024 - int(header.size());
    QTest::newRow("exactly 1024") << QStringLiteral("gate") << march5 << QString(room, QLatin1Char('x')) << 1 << 6
                                  << header + QByteArray(room, 'x');
    // With 986 characters of text the last two, "yz", no longer fit and are dropped without any
    // mark of the cut.
    QTest::newRow("cut at 1024") << QStringLiteral("gate") << march5 << QString(room, QLatin1Char('x')) + "yz"
                                 << 1 << 6 << header + QByteArray(room, 'x');
    // The limit counts encoded bytes: 984 of the 3000 letters remain, where a two-byte encoding
    // would fit just 492.
    QTest::newRow("cyrillic cut at 1024") << QStringLiteral("gate") << march5 << QString(3000, QChar(0x0416)) << 1
                                          << 6 << header + QByteArray(room, '\xc6');
    // clang-format on
}

void TestSyslogSender::formatLine()
{
    QFETCH(QString, host);
    QFETCH(QDateTime, when);
    QFETCH(QString, text);
    QFETCH(int, facility);
    QFETCH(int, severity);
    QFETCH(QByteArray, expected);
    QCOMPARE(CSyslogSender::FormatLine(host, when, text, facility, severity), expected);
}

// The overload without a host must fill in this machine's name. Both calls get the same fixed
// time, so the clock cannot make them differ.
void TestSyslogSender::localHostName()
{
    const QDateTime when(QDate(2026, 3, 5), QTime(9, 4, 7));
    QCOMPARE(CSyslogSender::FormatLine(when, QStringLiteral("m"), 1, 6),
             CSyslogSender::FormatLine(QHostInfo::localHostName(), when, QStringLiteral("m"), 1, 6));
}

void TestSyslogSender::datagramFromWorkerThread_data()
{
    QTest::addColumn<QHostAddress>("address");
    QTest::newRow("IPv4") << QHostAddress(QHostAddress::LocalHost);
    QTest::newRow("IPv6") << QHostAddress(QHostAddress::LocalHostIPv6);
}

void TestSyslogSender::datagramFromWorkerThread()
{
    QFETCH(QHostAddress, address);
    QUdpSocket receiver;
    // Port 0 lets the system choose a free port, which is read back below, so parallel test runs
    // do not collide. A machine without IPv6 skips that row, but a failed IPv4 bind is an error.
    if (!receiver.bind(address, 0)) {
        if (address.protocol() == QAbstractSocket::IPv6Protocol)
            QSKIP("No IPv6 loopback here");
        QFAIL("Cannot bind the receiver");
    }
    const quint16 port = receiver.localPort();
    const QDateTime when(QDate(2026, 1, 9), QTime(8, 7, 6));
    const QString text = QStringLiteral("Коммутатор 1 - Включился интерфейс 3");

    CSyslogSender sender;
    // The lambda captures by reference, so the sender and the locals are declared before the
    // worker and outlive it.
    TestWorker worker([&] { sender.Send(address, port, when, text, 1, 6); });
    worker.Start();
    QVERIFY(worker.Wait(30000));

    // The datagram may arrive a little after the worker ends, so the check is repeated while
    // events are processed.
    QTRY_VERIFY(receiver.hasPendingDatagrams());
    QCOMPARE(receiver.receiveDatagram().data(), CSyslogSender::FormatLine(when, text, 1, 6));
}

QTEST_GUILESS_MAIN(TestSyslogSender)
#include "tst_syslogsender.moc"
