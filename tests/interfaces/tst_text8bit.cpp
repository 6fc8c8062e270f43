/*
 * Tests the conversion between Unicode strings and single-byte text. Fixed pairs are checked in
 * both directions, and then the whole byte range and the basic plane are compared with Qt's CP1251
 * codec as the reference. Characters without a byte become a question mark, which CanEncode lets a
 * caller detect beforehand.
 */
#include "Text8Bit.h"

#include <QTextCodec>
#include <QtTest>

class TestText8Bit : public QObject
{
    Q_OBJECT
private slots:
    void roundTrip_data();
    void roundTrip();
    void unencodable();
    void sameAsCodec();
};

void TestText8Bit::roundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("ascii") << QStringLiteral("sysDescr.0") << QByteArray("sysDescr.0");
    // Five letters give five bytes, one for each.
    QTest::newRow("cyrillic") << QStringLiteral("Гость") << QByteArray("\xc3\xee\xf1\xf2\xfc");
    QTest::newRow("yo and numero") << QStringLiteral("ё№") << QByteArray("\xb8\xb9");
    QTest::newRow("empty") << QString() << QByteArray();
}

void TestText8Bit::roundTrip()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(Text8Bit::Encode(text), bytes);
    QCOMPARE(Text8Bit::Decode(bytes), text);
    QVERIFY(Text8Bit::CanEncode(text));
}

void TestText8Bit::unencodable()
{
    const QString chinese = QStringLiteral("中");
    QVERIFY(!Text8Bit::CanEncode(chinese));
    QCOMPARE(Text8Bit::Encode(chinese), QByteArray("?"));
}

// The conversions use tables made from the codec: every byte, and every character of the
// basic plane that is no surrogate, converts as the codec converts it.
void TestText8Bit::sameAsCodec()
{
    QTextCodec* codec = QTextCodec::codecForName("CP1251");
    for (int byte = 0; byte < 256; ++byte) {
        const QByteArray one(1, char(byte));
        QCOMPARE(Text8Bit::Decode(one), codec->toUnicode(one));
    }
    // The counter must be wider than 16 bits: a char16_t would wrap from 0xFFFF to 0 and the loop
    // would never end.
    for (char32_t c = 0; c <= 0xFFFF; ++c) {
        if (QChar::isSurrogate(c))
            continue;
        const QString one = QChar(char16_t(c));
        // QCOMPARE would show the two values but not the code point, so the failure message names
        // it in hex.
        if (Text8Bit::Encode(one) != codec->fromUnicode(one) || Text8Bit::CanEncode(one) != codec->canEncode(one))
            QFAIL(qPrintable(QStringLiteral("U+%1 converts otherwise than through the codec").arg(int(c), 4, 16)));
    }
    // A character beyond the basic plane is one character, not two.
    QCOMPARE(Text8Bit::Encode(QStringLiteral("a\U0001F600b")), QByteArray("a?b"));
    QVERIFY(!Text8Bit::CanEncode(QStringLiteral("\U0001F600")));
}

QTEST_GUILESS_MAIN(TestText8Bit)
#include "tst_text8bit.moc"
