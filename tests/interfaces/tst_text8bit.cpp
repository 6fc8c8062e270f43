#include "Text8Bit.h"

#include <QtTest>

class TestText8Bit : public QObject
{
    Q_OBJECT
private slots:
    void roundTrip_data();
    void roundTrip();
    void unencodable();
};

void TestText8Bit::roundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("ascii") << QStringLiteral("sysDescr.0") << QByteArray("sysDescr.0");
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

QTEST_GUILESS_MAIN(TestText8Bit)
#include "tst_text8bit.moc"
