// Display hints of RFC 2579, 3.1, with values worked out by hand from its rules.
#include "DisplayHint.h"

#include <QtTest>

// Checks DisplayHint both ways: octets shown as text, and text read back into octets, plus hints
// that must not parse. Qt Test runs each test slot once per row of the slot with the same name and
// a _data suffix, and the test fetches that row's columns by name. Every row parses its own hint,
// so rows share no state and can be added or run alone.
class TestDisplayHint : public QObject
{
    Q_OBJECT
private slots:
    void format_data();
    void format();
    void refused_data();
    void refused();
    void bytes_data();
    void bytes();
};

void TestDisplayHint::format_data()
{
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("textOnly");
    QTest::newRow("MAC address") << "1x:" << QByteArray::fromHex("62687976cc9b") << "62:68:79:76:cc:9b" << false;
    QTest::newRow("MAC address of letters")
        << "1x:" << QByteArray::fromHex("f221e53e8be0") << "f2:21:e5:3e:8b:e0" << false;
    QTest::newRow("hex keeps two digits an octet") << "1x:" << QByteArray::fromHex("000c29") << "00:0c:29" << false;
    QTest::newRow("empty") << "1x:" << QByteArray() << "" << false;
    QTest::newRow("IPv4 address") << "1d." << QByteArray::fromHex("c0a80001") << "192.168.0.1" << false;
    // Octets 00 01 00 00 make 0x00010000, which is 65536; read in the opposite order they would
    // give 256.
    QTest::newRow("big-endian number") << "4d" << QByteArray::fromHex("00010000") << "65536" << false;
    QTest::newRow("octal") << "1o " << QByteArray::fromHex("0809") << "10 11" << false;
    // The first two octets fill one "2x" and show as 0102; the one left over still shows as 03,
    // with no separator after it.
    QTest::newRow("last spec applied again, short at the end")
        << "2x " << QByteArray::fromHex("010203") << "0102 03" << false;
    // 07e2 is 2018, and 2b is the character "+", which "1a" shows with no separator of its own
    // before the 3.
    QTest::newRow("date and time") << "2d-1d-1d,1d:1d:1d.1d,1a1d:1d" << QByteArray::fromHex("07e20c120a3205032b0300")
                                   << "2018-12-18,10:50:5.3,+3:0" << false;
    QTest::newRow("date and time without zone: no separator at the end")
        << "2d-1d-1d,1d:1d:1d.1d,1a1d:1d" << QByteArray::fromHex("07e20c120a320503") << "2018-12-18,10:50:5.3" << false;
    // The leading 03 is the repeat count and isn't shown itself; "/" takes the place of "." after
    // the third number.
    QTest::newRow("repeat with terminator") << "*1d./1d" << QByteArray::fromHex("030a0b0c05") << "10.11.12/5" << false;
    QTest::newRow("repeat count zero shows the terminator")
        << "*1d,/1d" << QByteArray::fromHex("0007") << "/7" << false;
    // The 3 counts octets, not characters: d0af is one letter and 41 the other.
    QTest::newRow("UTF-8 part") << "1d:3t" << QByteArray::fromHex("05d0af41") << "5:ЯA" << false;
    // A lone d0 only begins a character, so it is dropped, yet the colon before it stays.
    QTest::newRow("UTF-8 part cut inside a character") << "1d:2t" << QByteArray::fromHex("05d0") << "5:" << false;
    QTest::newRow("ASCII part") << "1a1d" << QByteArray::fromHex("2d05") << "-5" << false;
    QTest::newRow("text only: ASCII") << "255a" << QByteArray("abc") << "abc" << true;
    QTest::newRow("text only: UTF-8") << "255t" << QByteArray("abc") << "abc" << true;
}

void TestDisplayHint::format()
{
    QFETCH(QString, hint);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    QFETCH(bool, textOnly);
    const std::optional<DisplayHint> parsed = DisplayHint::Parse(hint);
    QVERIFY(parsed);
    QCOMPARE(parsed->IsTextOnly(), textOnly);
    QCOMPARE(parsed->Format(bytes), shown);
}

void TestDisplayHint::refused_data()
{
    QTest::addColumn<QString>("hint");
    QTest::newRow("empty") << "";
    QTest::newRow("no length") << "x";
    QTest::newRow("no format") << "1";
    QTest::newRow("unknown format") << "1q";
    // Nine octets would need 72 bits.
    QTest::newRow("number wider than 64 bits") << "9x";
    QTest::newRow("number of no octets") << "0d";
    // The last spec repeats until the octets run out, so one that takes none would never finish.
    QTest::newRow("last spec takes nothing") << "1d0a";
    QTest::newRow("length beyond reason") << "1234567a";
}

void TestDisplayHint::refused()
{
    QFETCH(QString, hint);
    QVERIFY(!DisplayHint::Parse(hint));
}

void TestDisplayHint::bytes_data()
{
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QString>("text");
    // Empty for a text that no bytes show as.
    QTest::addColumn<QByteArray>("bytes");
    // Refused for the capital CC alone: Format writes lower-case hex, so no octets show as this
    // text.
    QTest::newRow("MAC address") << "1x:"
                                 << "62:68:79:76:CC:9b" << QByteArray();
    QTest::newRow("MAC address as shown") << "1x:"
                                          << "62:68:79:76:cc:9b" << QByteArray::fromHex("62687976cc9b");
    QTest::newRow("octet of one digit") << "1x:"
                                        << "62:68:7" << QByteArray();
    QTest::newRow("not hex") << "1x:"
                             << "zz:01" << QByteArray();
    QTest::newRow("IPv4 address") << "1d."
                                  << "192.168.0.1" << QByteArray::fromHex("c0a80001");
    QTest::newRow("number beyond its octet") << "1d."
                                             << "256.1" << QByteArray();
    QTest::newRow("date and time") << "2d-1d-1d,1d:1d:1d.1d,1a1d:1d"
                                   << "2018-12-18,10:50:5.3,+3:0" << QByteArray::fromHex("07e20c120a3205032b0300");
    // The text holds no count; the leading 03 comes from the three numbers before "/".
    QTest::newRow("repeat with terminator") << "*1d./1d"
                                            << "10.11.12/5" << QByteArray::fromHex("030a0b0c05");
}

void TestDisplayHint::bytes()
{
    QFETCH(QString, hint);
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    const std::optional<DisplayHint> parsed = DisplayHint::Parse(hint);
    QVERIFY(parsed);
    const std::optional<QByteArray> read = parsed->Bytes(text);
    // An empty column stands for refusal, so a row here can't expect a successful read of zero
    // octets.
    if (bytes.isEmpty())
        QVERIFY(!read);
    else
        QCOMPARE(read, bytes);
}

QTEST_GUILESS_MAIN(TestDisplayHint)
#include "tst_displayhint.moc"
