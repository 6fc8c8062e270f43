/*
 * Checks how CPixmapManager finds pictures by name in the container libraries under
 * Modules/Pictures, what it hands out when nobody has the picture, and how names are listed by
 * pattern. Load() collects the containers, GetPixmap() then searches them in load order and falls
 * back to a picture of the name itself. WildcardExpression() turns a pattern into the regular
 * expression behind such matching and is also tested on its own.
 */
#include "CPixmapManager.h"
#include "ProgramFolderFixture.h"
#include "WildcardExpression.h"

#include <QFontMetrics>
#include <QImage>
#include <QMainWindow>
#include <QPixmap>
#include <QtTest>

class TestPixmapManager : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void containerPictures();
    void placeholder();
    void placeholderBeforeLoad();
    void emptyName();
    void enumPixmapNames_data();
    void enumPixmapNames();
    void wildcard_data();
    void wildcard();

private:
    QString m_pictures;
    QString m_none;
};

namespace {

// Measures the text independently of the manager, with the font and alignment the placeholder is
// expected to use. The device matters because font metrics depend on its resolution; it has to be
// the window given to Load(), or null if there was none.
QSize TextSize(const QString& text, QPaintDevice* device)
{
    const QFontMetrics metrics(QFont(QStringLiteral("System"), 8), device);
    return metrics.boundingRect(QRect(), Qt::AlignLeft | Qt::AlignTop, text).size();
}

// White with the text in blue: every pixel lies between white and blue, and both occur.
void VerifyPlaceholder(const QPixmap* pixmap)
{
    const QImage image = pixmap->toImage();
    bool white = false;
    bool blue = false;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // White is 255,255,255 and blue is 0,0,255, so a smoothed edge between them has equal
            // red and green and full blue. An exact comparison with two colours would fail on such
            // edge pixels.
            QCOMPARE(c.red(), c.green());
            QCOMPARE(c.blue(), 255);
            white = white || c.red() == 255;
            // Thin smoothed strokes may never reach pure blue, so a pixel more than halfway there
            // counts.
            blue = blue || c.red() < 128;
        }
    }
    QVERIFY(white);
    QVERIFY(blue);
}

} // namespace

void TestPixmapManager::initTestCase()
{
    // clang-format off
    m_pictures = ProgramFolderFixture::Make(QStringLiteral("pictures"), {
        {"Modules/Pictures/a.so", "tst_host_pictures1.so"},
        {"Modules/Pictures/c.so", "tst_host_alpha.so"},
        {"Modules/Pictures/notes.txt", "text"},
        {"Modules/Pictures/sub/b.so", "tst_host_pictures2.so"},
        // Optional modules are not picture containers.
        {"Modules/Optional/d.so", "tst_host_pictures2.so"},
    });
    // clang-format on
    m_none = ProgramFolderFixture::Make(QStringLiteral("none"), {});
}

// Looks pictures up in two containers, of which a.so is loaded before sub/b.so. The folder also
// holds c.so, a library that supplies no pictures, and it must not get in the way.
void TestPixmapManager::containerPictures()
{
    qputenv("QUAXEL_PROGRAM_DIR", m_pictures.toUtf8());
    QMainWindow window;
    CPixmapManager manager;
    manager.Load(&window);

    QPixmap* router = manager.GetPixmap(QStringLiteral("router"));
    QCOMPARE(router->size(), QSize(16, 16));
    QCOMPARE(router->toImage().pixelColor(0, 0), QColor(Qt::red));
    // The same name gives the same pointer again, so callers may keep it and compare it; the
    // picture is not built anew.
    QCOMPARE(manager.GetPixmap(QStringLiteral("router")), router);
    // Both containers have "switch": the first in load order wins.
    QPixmap* switchPicture = manager.GetPixmap(QStringLiteral("switch"));
    QCOMPARE(switchPicture->size(), QSize(24, 24));
    QCOMPARE(switchPicture->toImage().pixelColor(0, 0), QColor(Qt::green));
    QCOMPARE(manager.GetPixmap(QStringLiteral("Server"))->size(), QSize(8, 8));
    // Names are case-sensitive: "server" is nobody's picture.
    QCOMPARE(manager.GetPixmap(QStringLiteral("server"))->size(), TextSize(QStringLiteral("server"), &window));
}

void TestPixmapManager::placeholder()
{
    qputenv("QUAXEL_PROGRAM_DIR", m_none.toUtf8());
    QMainWindow window;
    CPixmapManager manager;
    manager.Load(&window);

    QPixmap* telnet = manager.GetPixmap(QStringLiteral("Telnet"));
    QVERIFY(telnet);
    QCOMPARE(telnet->size(), TextSize(QStringLiteral("Telnet"), &window));
    VerifyPlaceholder(telnet);
    // Placeholders are kept like real pictures: a second request returns the same object.
    QCOMPARE(manager.GetPixmap(QStringLiteral("Telnet")), telnet);
}

// Without a Load() there are neither containers nor a window, yet a name still gives a usable
// picture, measured without a device.
void TestPixmapManager::placeholderBeforeLoad()
{
    CPixmapManager manager;
    QPixmap* telnet = manager.GetPixmap(QStringLiteral("Telnet"));
    QCOMPARE(telnet->size(), TextSize(QStringLiteral("Telnet"), nullptr));
    VerifyPlaceholder(telnet);
}

void TestPixmapManager::emptyName()
{
    qputenv("QUAXEL_PROGRAM_DIR", m_pictures.toUtf8());
    QMainWindow window;
    CPixmapManager manager;
    manager.Load(&window);

    // An empty name gives a valid pointer to a null pixmap, so callers can dereference the result
    // without a special case.
    QPixmap* empty = manager.GetPixmap(QString());
    QVERIFY(empty);
    QVERIFY(empty->isNull());
    QCOMPARE(manager.GetPixmap(QString()), empty);
}

void TestPixmapManager::enumPixmapNames_data()
{
    // clang-format off
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("expected");

    // Names are neither sorted nor merged: a.so gives router and switch, sub/b.so gives switch and
    // Server, so a name held by two containers is listed twice.
    QTest::newRow("everything, container by container")
        << "*" << QStringList{"router", "switch", "switch", "Server"};
    QTest::newRow("prefix is case-sensitive") << "s*" << QStringList{"switch", "switch"};
    QTest::newRow("no wildcard, same name") << "switch" << QStringList{"switch", "switch"};
    QTest::newRow("no wildcard, other case") << "Switch" << QStringList{};
    QTest::newRow("one character") << "?erver" << QStringList{"Server"};
    QTest::newRow("set") << "[rS]*" << QStringList{"router", "Server"};
    QTest::newRow("empty pattern") << "" << QStringList{};
    // clang-format on
}

void TestPixmapManager::enumPixmapNames()
{
    QFETCH(QString, pattern);
    QFETCH(QStringList, expected);
    qputenv("QUAXEL_PROGRAM_DIR", m_pictures.toUtf8());
    CPixmapManager manager;
    manager.Load(nullptr);

    // The list starts with an entry on purpose, to show that EnumPixmapNames() replaces the
    // contents and does not append to them.
    QStringList names{QStringLiteral("left over")};
    manager.EnumPixmapNames(pattern, &names);
    QCOMPARE(names, expected);
}

void TestPixmapManager::wildcard_data()
{
    // clang-format off
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("matches");

    QTest::newRow("star, empty name") << "*" << "" << true;
    QTest::newRow("star crosses slash") << "dir*" << "dir/sub/file" << true;
    QTest::newRow("slash is plain") << "dir/*" << "dir/file" << true;
    QTest::newRow("prefix") << "ab*" << "abc" << true;
    QTest::newRow("prefix, other case") << "ab*" << "Abc" << false;
    QTest::newRow("whole name only") << "ab" << "abc" << false;
    QTest::newRow("question mark") << "a?c" << "abc" << true;
    QTest::newRow("question mark needs one") << "a?c" << "ac" << false;
    // The emoji takes two UTF-16 units in a QString. The question mark has to match the whole code
    // point and not one half of it.
    QTest::newRow("question mark, one code point") << "?" << "😀" << true;
    QTest::newRow("dot is plain") << "a.c" << "abc" << false;
    QTest::newRow("dot itself") << "*.png" << "router.png" << true;
    QTest::newRow("set") << "[ab]x" << "bx" << true;
    QTest::newRow("set, not a member") << "[ab]x" << "cx" << false;
    QTest::newRow("negated set") << "[^ab]x" << "cx" << true;
    QTest::newRow("negated set, member") << "[^ab]x" << "ax" << false;
    QTest::newRow("range") << "[a-c]" << "b" << true;
    // A closing bracket right after the opening one is a member of the set, so this set holds the
    // bracket and a.
    QTest::newRow("bracket first in set") << "[]a]" << "]" << true;
    QTest::newRow("unclosed set matches nothing") << "[ab" << "[ab" << false;
    QTest::newRow("reversed range matches nothing") << "[z-a]" << "z" << false;
    QTest::newRow("backslash is plain") << "a\\*" << "a\\bc" << true;
    QTest::newRow("regex characters are plain") << "a+(b)|{c}$^" << "a+(b)|{c}$^" << true;
    QTest::newRow("plus is not repetition") << "a+" << "aa" << false;
    // In a regular expression \0 takes following octal digits with it, so a NUL escaped that way
    // before 12 would read as the single character \012. The row makes sure the digits stay
    // characters of their own.
    QTest::newRow("nul before digits") << QString(QStringLiteral("a") + QChar(0) + QStringLiteral("12"))
                                       << QString(QStringLiteral("a") + QChar(0) + QStringLiteral("12")) << true;
    QTest::newRow("cyrillic") << "Тел*" << "Телнет" << true;
    QTest::newRow("surrogate pair") << "😀*" << "😀x" << true;
    // clang-format on
}

void TestPixmapManager::wildcard()
{
    QFETCH(QString, pattern);
    QFETCH(QString, name);
    QFETCH(bool, matches);
    const QRegularExpression expression = WildcardExpression(pattern);
    // Holds for each row, the unclosed set and the reversed range included: a malformed pattern
    // has to yield a valid expression that matches nothing, not an invalid one.
    QVERIFY2(expression.isValid(), qPrintable(expression.errorString()));
    QCOMPARE(expression.match(name).hasMatch(), matches);
}

QTEST_MAIN(TestPixmapManager)
#include "tst_pixmapmanager.moc"
