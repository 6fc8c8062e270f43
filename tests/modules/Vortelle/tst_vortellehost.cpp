/*
 * Loads the pictures through the program's own CPixmapManager and checks lookup by name and
 * listing by pattern. The manager is loaded once and then shared by the tests, which only query
 * it. Expected pixels are read straight from the ":/" resources, and expected names are built from
 * the designation list, so neither depends on the answers of the manager under test.
 */
#include "CPixmapManager.h"
#include "DeviceModelsData.h"
#include "TestPaths.h"

#include <QImage>
#include <QMainWindow>
#include <QPixmap>
#include <QtTest>

// The staged picture container behind the program's picture host: names that the main
// window, the map and the modules ask for come from the container, not the placeholder.
class TestVortelleHost : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void pictures_data();
    void pictures();
    void familyFoundByName();
    void devicePictureNames_data();
    void devicePictureNames();

private:
    // Declared before the host that is given its address, so it is destroyed after it.
    QMainWindow m_window;
    CPixmapManager m_host;
};

void TestVortelleHost::initTestCase()
{
    // The directory is set before Load(), so that it is already in place when the host looks for
    // its pictures.
    qputenv("QUAXEL_PROGRAM_DIR", TestPaths::StageDir().toUtf8());
    m_host.Load(&m_window);
}

void TestVortelleHost::pictures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::newRow("device view action") << "BrenvikAction" << QSize(24, 24);
    QTest::newRow("catalogue action") << "AddGravostAction" << QSize(24, 24);
    QTest::newRow("back") << "Navigate.Back" << QSize(24, 24);
    QTest::newRow("forward") << "Navigate.Forward" << QSize(24, 24);
    QTest::newRow("bend point") << "Knob" << QSize(32, 32);
    QTest::newRow("telnet") << "Telnet" << QSize(48, 48);
    QTest::newRow("device") << "App--" + DeviceModelsData::Designations().constFirst() << QSize(48, 48);
}

void TestVortelleHost::pictures()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    const QPixmap* picture = m_host.GetPixmap(name);
    QCOMPARE(picture->size(), size);
    // The container's own picture, pixel for pixel.
    const QImage expected = QImage(":/" + name + ".png").convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // A pixmap may keep its pixels in another format than the file, so both sides are converted to
    // the same one before they are compared.
    QCOMPARE(picture->toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied), expected);
    // Asking again must give the same pointer, so the host keeps the picture and the caller must
    // not delete it.
    QCOMPARE(m_host.GetPixmap(name), picture);
}

// The family picture can be fetched by its exact name, yet even the pattern for every name must
// not list it.
void TestVortelleHost::familyFoundByName()
{
    const QString family = DeviceModelsData::FamilyDesignation();
    QCOMPARE(m_host.GetPixmap(family)->size(), QSize(48, 48));
    QStringList names;
    m_host.EnumPixmapNames(QStringLiteral("*"), &names);
    QVERIFY(!names.contains(family));
}

// `first` and `count` cut the expected names out of the designation list: 3 and 1 leave only the
// fourth. The last row expects nothing, because patterns are case-sensitive.
void TestVortelleHost::devicePictureNames_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("count");
    QTest::newRow("item dialog") << "App--*" << 0 << 26;
    QTest::newRow("every name") << "*" << 0 << 26;
    QTest::newRow("one name") << "App--" + DeviceModelsData::Designations().at(3) << 3 << 1;
    QTest::newRow("prefix without dashes") << "App*" << 0 << 26;
    QTest::newRow("other case") << "app--*" << 0 << 0;
}

void TestVortelleHost::devicePictureNames()
{
    QFETCH(QString, pattern);
    QFETCH(int, first);
    QFETCH(int, count);
    // The lists are compared in order, so the host must keep the order of the designations.
    QStringList expected = DeviceModelsData::Designations().mid(first, count);
    for (QString& designation : expected)
        designation.prepend(QStringLiteral("App--"));
    QStringList names;
    m_host.EnumPixmapNames(pattern, &names);
    QCOMPARE(names, expected);
}

QTEST_MAIN(TestVortelleHost)
#include "tst_vortellehost.moc"
