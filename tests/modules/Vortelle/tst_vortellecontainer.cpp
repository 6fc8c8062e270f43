/*
 * Loads the picture container library and checks it from two sides: through the two functions it
 * exports and through the resources that appear under ":/" while it is loaded. The function
 * pointers resolved at the start serve the later tests, so the library has to stay loaded until
 * the final one. Each picture is compared as a pixmap, as a decoded image and as stored bytes,
 * because each of these shows something the others do not. The remaining tests cover names that
 * must find nothing and the list of device pictures.
 */
#include "DeviceModelsData.h"
#include "ModuleExports.h"

#include <QFile>
#include <QImage>
#include <QLibrary>
#include <QPixmap>
#include <QRegularExpression>
#include <QSet>
#include <QtEndian>
#include <QtTest>

#include <memory>

namespace {

// How a picture is stored; SizeOnly for the pictures whose kind is left open.
enum class Kind
{
    // Stored with an alpha channel, PNG colour type 6.
    Alpha,
    // Stored as 8-bit indexes into a palette, PNG colour type 3.
    Palette,
    // Stored as plain RGB without alpha, PNG colour type 2.
    Colour,
    SizeOnly
};

// The defaults describe a failed read: the size is invalid and the colour type is -1, which no PNG
// has, so comparisons with expected values fail.
struct PngHeader
{
    QSize size;
    int bitDepth = 0;
    int colourType = -1;
};

// The header of a PNG file as stored, read from its IHDR chunk.
PngHeader ReadPngHeader(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // 26 bytes reach just past the needed fields: the signature takes 0 to 7, the chunk length 8
    // to 11, "IHDR" 12 to 15, width 16 to 19, height 20 to 23, then bit depth at 24 and colour
    // type at 25. A shorter file gives the default header.
    const QByteArray head = file.read(26);
    if (head.size() < 26 || !head.startsWith("\x89PNG\r\n\x1a\n") || head.mid(12, 4) != "IHDR")
        return {};
    const auto* bytes = reinterpret_cast<const uchar*>(head.constData());
    // PNG numbers are big-endian: the width bytes 00 00 00 30 give 48 on any machine.
    return {QSize(int(qFromBigEndian<quint32>(bytes + 16)), int(qFromBigEndian<quint32>(bytes + 20))), bytes[24],
            bytes[25]};
}

} // namespace

// Needed for Kind to serve as a test data column.
Q_DECLARE_METATYPE(Kind)

// The picture container loaded as the host loads it, with its pictures and names.
class TestVortelleContainer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void exports();
    void pictures_data();
    void pictures();
    void createPixmapMisses_data();
    void createPixmapMisses();
    void foreignPicture();
    void enumPixmapNames();
    // Last: unloads the library.
    void unloadUnregisters();

private:
    QLibrary m_library;
    CreatePixmapFn m_create = nullptr;
    EnumPixmapNamesFn m_enumerate = nullptr;
};

// Loading the library also registers its resources in this process, which is why the tests can
// open ":/" paths directly.
void TestVortelleContainer::initTestCase()
{
    m_library.setFileName(qEnvironmentVariable("VORTELLE_LIBRARY"));
    QVERIFY2(m_library.load(), qPrintable(m_library.errorString()));
    m_create = reinterpret_cast<CreatePixmapFn>(m_library.resolve("CreatePixmap"));
    m_enumerate = reinterpret_cast<EnumPixmapNamesFn>(m_library.resolve("EnumPixmapNames"));
    QVERIFY(m_create);
    QVERIFY(m_enumerate);
}

void TestVortelleContainer::exports()
{
    // A picture container, not a module: the host must not take it for one.
    QVERIFY(!m_library.resolve("CreateModuleObject"));
    QVERIFY(!m_library.resolve("LogEvent"));
}

// Device pictures take their names from the shared designation list with "App--" in front. The
// family picture is named without that prefix.
void TestVortelleContainer::pictures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<Kind>("kind");

    const QStringList designations = DeviceModelsData::Designations();
    for (const QString& designation : designations)
        QTest::newRow(qPrintable(designation)) << "App--" + designation << QSize(48, 48) << Kind::Alpha;
    const QString family = DeviceModelsData::FamilyDesignation();
    QTest::newRow(qPrintable(family)) << family << QSize(48, 48) << Kind::Alpha;

    const QSize icon(24, 24);
    for (const char* name : {"ApparatureSNMPAction", "ApparatureSNMPAction.MIBWalk", "AddGravostAction",
                             "BrenvikAction", "Navigate.Back", "Navigate.Forward", "XMLParser.New"})
        QTest::newRow(name) << QString(name) << icon << Kind::Alpha;
    QTest::newRow("Telnet") << "Telnet" << QSize(48, 48) << Kind::SizeOnly;
    QTest::newRow("SSH") << "SSH" << QSize(48, 48) << Kind::SizeOnly;
    QTest::newRow("Knob") << "Knob" << QSize(32, 32) << Kind::SizeOnly;
    for (const char* name :
         {"PluginA.Action1", "PluginA.Action2", "PluginB.Action1", "ThreadA.AsyncResume", "ThreadA.AsyncSuspend"})
        QTest::newRow(name) << QString(name) << QSize(32, 33) << Kind::Alpha;
    for (const char* name : {"XMLParser.Open", "XMLParser.Save", "Picture1", "Picture2"})
        QTest::newRow(name) << QString(name) << QSize(32, 32) << Kind::Alpha;
    // clang-format off
    for (const char* name : {"Acc", "Apparat 3com", "Apparat 3comrout", "Apparat Asante", "Atibridg", "Atihub", "Att",
                             "Brdgsrv", "Concen3", "Ctron3", "Domain", "Hier4", "Intelcom", "Mrouter", "Ods",
                             "Plexstk1", "Router", "Smc", "Sna", "Sybus", "UPS", "Wflerout", "X25", "Xyplex"})
        QTest::newRow(name) << QString(name) << QSize(32, 32) << Kind::Palette;
    // clang-format on
    for (const char* name : {"Computer1", "Computer2", "ComputerDefault", "Earth"})
        QTest::newRow(name) << QString(name) << QSize(48, 48) << Kind::Palette;
    QTest::newRow("map") << "map" << QSize(741, 478) << Kind::Colour;
}

void TestVortelleContainer::pictures()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    QFETCH(Kind, kind);

    // The caller owns the returned pixmap, so it is put in a unique_ptr.
    std::unique_ptr<QPixmap> pixmap(m_create(name));
    QVERIFY(pixmap);
    QCOMPARE(pixmap->size(), size);

    // A picture, not an empty canvas: several colours.
    const QImage image(":/" + name + ".png");
    QCOMPARE(image.size(), size);
    QSet<QRgb> colours;
    // Both loops stop at the third colour, so a large picture is rarely scanned in full. One
    // insert adds at most one colour, so the result is exactly 3 for any picture with three or
    // more.
    for (int y = 0; y < image.height() && colours.size() < 3; ++y)
        for (int x = 0; x < image.width() && colours.size() < 3; ++x)
            colours.insert(image.pixel(x, y));
    QCOMPARE(colours.size(), 3);

    // QImage shows the form after decoding. The kind of storage in the file itself has to come
    // from the header.
    const PngHeader header = ReadPngHeader(":/" + name + ".png");
    QCOMPARE(header.size, size);
    switch (kind) {
    case Kind::Palette:
        QCOMPARE(image.format(), QImage::Format_Indexed8);
        QCOMPARE(header.colourType, 3);
        // The decoded format does not tell how wide the indexes are in the file, so the depth is
        // checked as well.
        QCOMPARE(header.bitDepth, 8);
        break;
    case Kind::Alpha:
        QVERIFY(image.hasAlphaChannel());
        QVERIFY(image.format() != QImage::Format_Indexed8);
        QCOMPARE(header.colourType, 6);
        break;
    case Kind::Colour:
        QCOMPARE(image.format(), QImage::Format_RGB32);
        QVERIFY(!image.hasAlphaChannel());
        QCOMPARE(header.colourType, 2);
        break;
    case Kind::SizeOnly:
        break;
    }
}

void TestVortelleContainer::createPixmapMisses_data()
{
    QTest::addColumn<QString>("name");
    // The extension is added again, so a name with it finds nothing.
    QTest::newRow("with extension") << "Knob.png";
    // An empty name must give null too, like the other misses.
    QTest::newRow("empty") << "";
    QTest::newRow("unknown") << "NoSuchPicture";
    // Names are case-sensitive: "Knob" exists and "knob" does not.
    QTest::newRow("other case") << "knob";
    // The family picture is stored under its bare designation, so the device prefix makes the name
    // unknown.
    QTest::newRow("family with prefix") << "App--" + DeviceModelsData::FamilyDesignation();
}

void TestVortelleContainer::createPixmapMisses()
{
    QFETCH(QString, name);
    // A miss is a null pointer, not an empty pixmap or a substitute picture.
    QCOMPARE(m_create(name), nullptr);
}

// Qt resources form one tree per process, so the container's lookup also reaches pictures that
// other binaries registered at the root. The size and one pixel show that it is this picture.
void TestVortelleContainer::foreignPicture()
{
    // The test program's own resource at the root is found like the container's own.
    std::unique_ptr<QPixmap> pixmap(m_create(QStringLiteral("ForeignPicture")));
    QVERIFY(pixmap);
    QCOMPARE(pixmap->size(), QSize(7, 5));
    QCOMPARE(pixmap->toImage().pixel(0, 0), qRgb(0xc8, 0x3a, 0x3a));
}

void TestVortelleContainer::enumPixmapNames()
{
    // One old entry has the device prefix and one has not, so clearing only one sort would be
    // noticed.
    QStringList names = {QStringLiteral("stale"), QStringLiteral("App--stale")};
    m_enumerate(&names);

    QStringList expected = DeviceModelsData::Designations();
    for (QString& designation : expected)
        designation.prepend(QStringLiteral("App--"));
    QCOMPARE(names, expected);
    QCOMPARE(names.size(), 26);

    // After the prefix come 3 to 12 letters, digits, underscores or hyphens.
    const QRegularExpression rule(QStringLiteral("^App--[A-Za-z0-9_-]{3,12}$"));
    int digitFirst = 0;
    for (const QString& name : std::as_const(names)) {
        QVERIFY2(rule.match(name).hasMatch(), qPrintable(name));
        // "App--" fills positions 0 to 4, so position 5 is the first character of the designation.
        // The rule above guarantees that it exists.
        if (name.at(5).isDigit())
            ++digitFirst;
    }
    // With 26 names, at least 14 must begin with a digit.
    QVERIFY(digitFirst > names.size() / 2);
    // A set drops duplicates, so equal sizes mean that each name is listed once.
    QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), names.size());
    QVERIFY(!names.contains("App--" + DeviceModelsData::FamilyDesignation()));

    // Each call starts from an empty list.
    m_enumerate(&names);
    QCOMPARE(names, expected);
}

// After unloading, m_create and m_enumerate point to code that is gone. Qt Test runs the slots in
// declaration order, so a new test has to be declared above this one.
void TestVortelleContainer::unloadUnregisters()
{
    // Shows that the picture was there, so that its absence below is the result of the unloading.
    QVERIFY(QFile::exists(QStringLiteral(":/Knob.png")));
    QVERIFY(m_library.unload());
    QVERIFY(!QFile::exists(QStringLiteral(":/Knob.png")));
    // The test program's own pictures stay.
    QVERIFY(QFile::exists(QStringLiteral(":/ForeignPicture.png")));
}

QTEST_MAIN(TestVortelleContainer)
#include "tst_vortellecontainer.moc"
