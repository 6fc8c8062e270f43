// The e-mail address check shared by the mailing parameters and the registration form.
#include "IsEmailAddress.h"

#include <QtTest>

// Runs IsEmailAddress over a table: check_data names each address with the verdict expected, and
// check is called once per row. The rows pin down the accepted form, which is narrower than the
// mail standards allow.
class TestEmailAddress : public QObject
{
    Q_OBJECT
private slots:
    void check_data();
    void check();
};

void TestEmailAddress::check_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("plain") << QStringLiteral("a@b.c") << true;
    QTest::newRow("dotted local part") << QStringLiteral("first.last@example.org") << true;
    QTest::newRow("hyphens and underscores") << QStringLiteral("a-b_c@d-e_f.g-h_i") << true;
    // The domain needs a dot, but nothing has to follow it; "a@b" below is refused for lacking
    // one.
    QTest::newRow("domain ends in a bare dot") << QStringLiteral("a@b.") << true;
    QTest::newRow("digits and capitals") << QStringLiteral("A1@B2.C3") << true;
    QTest::newRow("domain without dot") << QStringLiteral("a@b") << false;
    QTest::newRow("two dots in local part") << QStringLiteral("a..b@c.d") << false;
    QTest::newRow("two dots in domain") << QStringLiteral("a@b..c") << false;
    QTest::newRow("leading dot") << QStringLiteral(".a@b.c") << false;
    QTest::newRow("dot before at") << QStringLiteral("a.@b.c") << false;
    QTest::newRow("trailing space") << QStringLiteral("a@b.c ") << false;
    QTest::newRow("leading space") << QStringLiteral(" a@b.c") << false;
    // A plus sign is valid in mail standards, yet refused here, as are letters outside the Latin
    // alphabet.
    QTest::newRow("plus sign") << QStringLiteral("a+b@c.d") << false;
    QTest::newRow("cyrillic") << QStringLiteral("почта@b.c") << false;
    // Many pattern engines let $ match before a final line break, so this row calls for a match of
    // the whole text.
    QTest::newRow("final line break") << QStringLiteral("a@b.c\n") << false;
    QTest::newRow("two addresses") << QStringLiteral("a@b.c,d@e.f") << false;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("no local part") << QStringLiteral("@b.c") << false;
    QTest::newRow("long refused") << (QString(400, QLatin1Char('a')) + QStringLiteral("@b.c!")) << false;

    // Long valid addresses and long near-misses: each is answered, and answered right.
    const QString word40(40, QLatin1Char('x'));
    // Gives 61 one-letter labels, 60 * 2 + 1 = 121 characters.
    const QString dottedLetters = QStringLiteral("a.").repeated(60) + QStringLiteral("a");
    QTest::newRow("last label of 22") << QStringLiteral("ops@example.") + QString(22, QLatin1Char('x')) << true;
    // 63 characters is the longest label DNS allows.
    QTest::newRow("last label of 63") << QStringLiteral("ops@example.") + QString(63, QLatin1Char('x')) << true;
    QTest::newRow("long labels everywhere") << word40 + QLatin1Char('.') + word40 + QLatin1Char('@') + word40
                                                   + QLatin1Char('.') + word40 + QLatin1Char('.') + word40
                                            << true;
    QTest::newRow("many one-letter labels") << dottedLetters + QLatin1Char('@') + dottedLetters << true;
    // This and the rows below are valid almost to the end or lack one part. A backtracking pattern
    // could try a huge number of splits before refusing them, which would show as a test that
    // hangs.
    QTest::newRow("long last label, bad end") << QStringLiteral("ops@example.") + word40 + QLatin1Char('!') << false;
    QTest::newRow("long domain without dot") << QStringLiteral("ops@") + QString(200, QLatin1Char('x')) << false;
    QTest::newRow("many labels, bad end")
        << dottedLetters + QLatin1Char('@') + dottedLetters + QLatin1Char(' ') << false;
    // The second @ comes after 41 good characters, and what follows it would be a valid domain.
    QTest::newRow("long local part, two ats")
        << word40 + QStringLiteral("@@") + word40 + QStringLiteral(".org") << false;
}

void TestEmailAddress::check()
{
    QFETCH(QString, address);
    QFETCH(bool, accepted);
    QCOMPARE(IsEmailAddress(address), accepted);
}

QTEST_GUILESS_MAIN(TestEmailAddress)
#include "tst_emailaddress.moc"
