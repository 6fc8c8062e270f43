#include "CGravostDialog.h"
#include "DeviceModelsData.h"
#include "GravostFixture.h"
#include "ModuleExports.h"
#include "QuaxelBuildConfig.h"

#include <QLibrary>
#include <QtTest>

namespace {

// The catalogue's building blocks; "E." stands for the maker's enterprise subtree.
// clang-format off
const QStringList Common = {"1.3.6.1.2.1.1", "1.3.6.1.2.1.10.33.1", "1.3.6.1.2.1.10.33.2.1", "1.3.6.1.2.1.10.33.3.1",
                            "E.2", "E.3", "E.10.21.1", "E.10.21.2", "E.100.1", "E.300.1"};
// clang-format on
const QStringList Interfaces = {"1.3.6.1.2.1.2.1.1",   "1.3.6.1.2.1.2.2.1.1", "1.3.6.1.2.1.2.2.1.2",
                                "1.3.6.1.2.1.2.2.1.3", "1.3.6.1.2.1.2.2.1.4", "1.3.6.1.2.1.2.2.1.5"};
const QStringList IpAddresses = {"1.3.6.1.2.1.4.20.1"};
const QStringList Ds1Lines = {"1.3.6.1.2.1.10.18.6.1.1",  "1.3.6.1.2.1.10.18.6.1.2",  "1.3.6.1.2.1.10.18.6.1.5",
                              "1.3.6.1.2.1.10.18.6.1.6",  "1.3.6.1.2.1.10.18.6.1.8",  "1.3.6.1.2.1.10.18.6.1.9",
                              "1.3.6.1.2.1.10.18.6.1.10", "1.3.6.1.2.1.10.18.6.1.12", "1.3.6.1.2.1.10.18.6.1.17",
                              "1.3.6.1.2.1.10.18.6.1.18", "1.3.6.1.2.1.10.18.15"};

QStringList Expanded(QStringList oids)
{
    for (QString& oid : oids) {
        if (oid.startsWith(QLatin1String("E.")))
            oid = QStringLiteral(QUAXEL_ENTERPRISE_OID) + oid.mid(1);
    }
    return oids;
}

// The k-th model designation's picture.
QString Picture(int k)
{
    return "App--" + DeviceModelsData::Designations().at(k - 1);
}

} // namespace

// Every catalogue entry as an addition from the dialog hands it to the map: its OID
// list and picture.
class TestGravostCatalogue : public QObject
{
    Q_OBJECT
private slots:
    void entries_data();
    void entries();
    void displayNames();
    void picturesOfferedByTheContainer();
};

void TestGravostCatalogue::entries_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<QStringList>("own");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("picture");

    const QStringList e1 = {"E.10.20.1", "E.10.20.2"};
    const QStringList converter = {"E.1", "E.10.10.1", "E.10.20.1", "E.10.20.2"};
    const QStringList gateway = Interfaces + IpAddresses + Ds1Lines + e1;
    QTest::newRow("0") << 0 << Interfaces + Ds1Lines + e1 << 29 << 1;
    QTest::newRow("1") << 1 << Interfaces + Ds1Lines + e1 + QStringList{"E.20.1"} << 30 << 2;
    QTest::newRow("2") << 2 << converter << 14 << 3;
    QTest::newRow("3") << 3 << converter << 14 << 3;
    QTest::newRow("4") << 4 << gateway << 30 << 4;
    QTest::newRow("5") << 5 << gateway << 30 << 5;
    QTest::newRow("6") << 6 << gateway << 30 << 6;
    QTest::newRow("7") << 7 << gateway << 30 << 5;
    QTest::newRow("8") << 8 << gateway << 30 << 7;
    QTest::newRow("9") << 9 << Interfaces + IpAddresses << 17 << 8;
    QTest::newRow("10") << 10 << Interfaces + IpAddresses << 17 << 9;
    QTest::newRow("11") << 11 << Interfaces + IpAddresses + Ds1Lines + QStringList{"E.200.12"} << 29 << 10;
    QTest::newRow("12") << 12 << Interfaces + IpAddresses + Ds1Lines + QStringList{"E.200.12"} << 29 << 10;
}

void TestGravostCatalogue::entries()
{
    QFETCH(int, entry);
    QFETCH(QStringList, own);
    QFETCH(int, count);
    QFETCH(int, picture);

    GravostFixture f;
    CGravostDialog dialog(&f.kernel, &f.mainWindow);
    QCOMPARE(dialog.modelCombo->count(), 13);
    QCOMPARE(dialog.modelCombo->itemData(entry, Qt::UserRole).toInt(), entry);
    dialog.modelCombo->setCurrentIndex(entry);
    dialog.slotAddApparature();

    QCOMPARE(f.items.added.size(), 1);
    const ItemParams& added = f.items.added.first();
    QCOMPARE(added.oids, Expanded(Common + own));
    QCOMPARE(added.oids.size(), count);
    QVERIFY(added.oids.contains(QStringLiteral("1.3.6.1.4.1.%1.2").arg(QUAXEL_ENTERPRISE_NUMBER)));
    QCOMPARE(added.picturePath, Picture(picture));
}

void TestGravostCatalogue::displayNames()
{
    GravostFixture f;
    CGravostDialog dialog(&f.kernel, &f.mainWindow);
    QStringList shown;
    for (int i = 0; i < dialog.modelCombo->count(); ++i)
        shown.append(dialog.modelCombo->itemText(i));
    QCOMPARE(shown, DeviceModelsData::CatalogueNames());
    QCOMPARE(QSet<QString>(shown.begin(), shown.end()).size(), 13);
}

void TestGravostCatalogue::picturesOfferedByTheContainer()
{
    QLibrary container(qEnvironmentVariable("VORTELLE_LIBRARY"));
    QVERIFY2(container.load(), qPrintable(container.errorString()));
    auto enumerate = reinterpret_cast<EnumPixmapNamesFn>(container.resolve("EnumPixmapNames"));
    QVERIFY(enumerate);
    QStringList offered;
    enumerate(&offered);
    // The catalogue's ten pictures are the container's first ten, in the catalogue's order.
    QStringList pictures;
    for (int k = 1; k <= 10; ++k)
        pictures.append(Picture(k));
    QCOMPARE(offered.mid(0, 10), pictures);

    GravostFixture f;
    CGravostDialog dialog(&f.kernel, &f.mainWindow);
    for (int entry = 0; entry < dialog.modelCombo->count(); ++entry) {
        dialog.modelCombo->setCurrentIndex(entry);
        dialog.slotAddApparature();
        QVERIFY2(offered.contains(f.items.added.constLast().picturePath), qPrintable(QString::number(entry)));
    }
}

QTEST_MAIN(TestGravostCatalogue)
#include "tst_gravostcatalogue.moc"
