// The deciphered list of the fallback file: what it keeps, and what it refuses to read.

#include "SecretEntries.h"

#include <QtEndian>
#include <QtTest>

namespace {

// Four bytes, most significant first: Number(2) gives 00 00 00 02.
QByteArray Number(quint32 value)
{
    const quint32 big = qToBigEndian(value);
    return QByteArray(reinterpret_cast<const char*>(&big), sizeof big);
}

// The length prefix counts bytes, not characters, so Field("key") is 00 00 00 03 followed by the
// three letters.
QByteArray Field(const QByteArray& bytes)
{
    return Number(quint32(bytes.size())) + bytes;
}

QByteArray Entry(const QByteArray& service, const QByteArray& key, const QByteArray& secret)
{
    return Field(service) + Field(key) + Field(secret);
}

} // namespace

class TestSecretEntries : public QObject
{
    Q_OBJECT
private slots:
    void keepsEntries();
    void refuses_data();
    void refuses();
};

void TestSecretEntries::keepsEntries()
{
    SecretEntries entries;
    entries.Set("Quaxel", "a", "1");
    // The explicit length keeps the leading zero byte, which would otherwise end the literal at
    // once.
    entries.Set("Quaxel updates", "a", QByteArray("\0\xff", 2));
    entries.Set("Quaxel", QStringLiteral("сеть/1"), QByteArray());
    entries.Set("Quaxel", "a", "replaced");
    QVERIFY(entries.Remove("Quaxel", QStringLiteral("сеть/1")));
    // The second removal finds nothing and has to say so.
    QVERIFY(!entries.Remove("Quaxel", QStringLiteral("сеть/1")));
    entries.Set("Quaxel", "empty", QByteArray());

    QString error;
    const std::optional<SecretEntries> back = SecretEntries::Parse(entries.Serialize(), &error);
    QVERIFY2(back, qPrintable(error));
    QCOMPARE(back->Find("Quaxel", "a").value_or("?"), QByteArray("replaced"));
    QCOMPARE(back->Find("Quaxel updates", "a").value_or("?"), QByteArray("\0\xff", 2));
    // An empty secret is still an entry; a missing one would give "?" here.
    QCOMPARE(back->Find("Quaxel", "empty").value_or("?"), QByteArray());
    QVERIFY(!back->Find("Quaxel", QStringLiteral("сеть/1")));
    QVERIFY(!back->Find("Other", "a"));
    // Parsing and writing again must give the same bytes, so the order of entries has to survive
    // as well.
    QCOMPARE(back->Serialize(), entries.Serialize());
}

void TestSecretEntries::refuses_data()
{
    QTest::addColumn<QByteArray>("data");
    const QByteArray one = Entry("Quaxel", "key", "secret");
    QTest::newRow("nothing") << QByteArray();
    QTest::newRow("count cut") << QByteArray("\0\0", 2);
    // The count promises two entries and one follows.
    QTest::newRow("fewer entries than counted") << Number(2) + one;
    // The key claims 4294967295 bytes and three remain. A bounds check that adds this length to an
    // offset in 32 bits would wrap round.
    QTest::newRow("field longer than the data") << Number(1) + Field("Quaxel") + Number(0xffffffffu) + "key";
    QTest::newRow("entry cut") << Number(1) + one.left(one.size() - 1);
    QTest::newRow("bytes after the list") << Number(1) + one + "x";
    // 0xC3 opens a two-byte sequence, and 0x28 cannot continue it.
    QTest::newRow("key not UTF-8") << Number(1) + Entry("Quaxel", "\xc3\x28", "secret");
    QTest::newRow("same key twice") << Number(2) + one + one;
}

void TestSecretEntries::refuses()
{
    QFETCH(QByteArray, data);
    QString error;
    QVERIFY(!SecretEntries::Parse(data, &error));
    // A refusal without a reason would be no use to the caller.
    QVERIFY(!error.isEmpty());
}

QTEST_GUILESS_MAIN(TestSecretEntries)

#include "tst_SecretEntries.moc"
