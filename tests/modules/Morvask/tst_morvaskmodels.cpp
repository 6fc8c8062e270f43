/*
 * Checks the two models that show a device's stored values, a flat list of OIDs and a table of
 * instances by column, without an agent or a dialog. A test puts values into a fake store, builds
 * a model over it and compares rows, headers, roles and flags; the numeric order and the pattern
 * matching are tested first as plain static functions. Values have to be stored before the model
 * is built, because its rows are settled then, while the values themselves are looked up in the
 * store at each call. No test shares state with another.
 */
#include "COidTableModel.h"
#include "COidVectorModel.h"
#include "MorvaskFixture.h"

#include <QAbstractItemModelTester>
#include <QtTest>

namespace {

// The first three are table columns, to which the tests append an instance such as .1; those
// ending in .0 are complete instances.
const QString IfDescr = QStringLiteral("1.3.6.1.2.1.2.2.1.2");
const QString IfAdminStatus = QStringLiteral("1.3.6.1.2.1.2.2.1.7");
const QString IfInOctets = QStringLiteral("1.3.6.1.2.1.2.2.1.10");
const QString SysDescr0 = QStringLiteral("1.3.6.1.2.1.1.1.0");
const QString SysContact0 = QStringLiteral("1.3.6.1.2.1.1.4.0");

} // namespace

class TestMorvaskModels : public QObject
{
    Q_OBJECT
private slots:
    void oidLess_data();
    void oidLess();
    void selectOids_data();
    void selectOids();
    void vectorUsesDeviceOidsWithoutPatterns();
    void tableLayout();
    void tableWithoutMib();
    void tableRowsEqualInOrder();
    void tableCellNeverStored();
    void emptyDevice();
    void flagsAndColours_data();
    void flagsAndColours();
    void editStoresAndMarks();
    void changedList();
    void indexOfOid();
    void deviceDeleted();
    void modelTester();
};

void TestMorvaskModels::oidLess_data()
{
    // clang-format off
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("less");
    QTest::newRow("1 < 1.5") << "1" << "1.5" << true;
    QTest::newRow("1.5 < 2") << "1.5" << "2" << true;
    // As texts, "10" would come before "2".
    QTest::newRow("2 < 10") << "2" << "10" << true;
    QTest::newRow("10 > 2") << "10" << "2" << false;
    // A strict order must answer no for equal keys, and in both directions for texts that differ
    // but count the same, such as 1.01 and 1.1. A sort given a comparison that breaks this has
    // undefined behaviour; tableRowsEqualInOrder tries the same on a whole model.
    QTest::newRow("equal is not less") << "3.1" << "3.1" << false;
    QTest::newRow("prefix first") << "3.1" << "3.1.1" << true;
    QTest::newRow("longer after prefix") << "3.1.1" << "3.1" << false;
    // A part that is no number counts as 0: "x" is below "1", but neither below nor above "0".
    QTest::newRow("no number counts 0") << "x" << "1" << true;
    QTest::newRow("no number equals 0") << "x" << "0" << false;
    QTest::newRow("0 equals no number") << "0" << "x" << false;
    QTest::newRow("leading zeros equal") << "1.01" << "1.1" << false;
    QTest::newRow("equal the other way") << "1.1" << "1.01" << false;
    // The largest sub-identifier, which a signed 32-bit int cannot hold, must not come out below
    // the number before it.
    QTest::newRow("beyond int") << "4294967295" << "4294967294" << false;
    // Sub-identifiers of more than one byte compare by value, not by their lowest byte.
    QTest::newRow("255 < 256") << "1.255" << "1.256" << true;
    QTest::newRow("256 > 255") << "1.256" << "1.255" << false;
    // 513 is 2 * 256 + 1, so by its lowest byte it would be 1 and sort before 2. In the next row
    // the lowest byte of 65536 is 0, which would put it before 255.
    QTest::newRow("2 < 513") << "1.2" << "1.513" << true;
    QTest::newRow("65536 > 255") << "1.3.65536" << "1.3.255" << false;
    // clang-format on
}

void TestMorvaskModels::oidLess()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, less);
    QCOMPARE(COidBaseModel::OidLess(a, b), less);
}

// The rows follow one rule: a pattern matches a key that contains it followed by a dot, or that is
// equal to it. So "1.2" finds "1.2." in 1.2.3 but not in 1.20.1. The keys themselves are listed in
// selectOids.
void TestMorvaskModels::selectOids_data()
{
    // clang-format off
    QTest::addColumn<bool>("restrict");
    QTest::addColumn<QStringList>("patterns");
    QTest::addColumn<bool>("skipEmpty");
    QTest::addColumn<QStringList>("expected");
    const QStringList noPatterns;
    // Sub-identifiers compare as numbers: 1.2.3 before 1.2.20.1, a key without numbers first.
    QTest::newRow("unrestricted: all keys") << false << noPatterns << false
                                            << QStringList{"nodot", "1.2.3", "1.2.20.1", "1.20.1", "12.1"};
    QTest::newRow(".2 is not .20") << true << QStringList{"1.2"} << false << QStringList{"1.2.3", "1.2.20.1"};
    // The match need not begin at a sub-identifier: "2." is also found in 12.1, while 1.20.1 has
    // no "2." in it.
    QTest::newRow("found anywhere") << true << QStringList{"2"} << false << QStringList{"1.2.3", "1.2.20.1", "12.1"};
    // An empty pattern leaves only the dot to be found, so "nodot" stays out.
    QTest::newRow("empty pattern: every dotted key") << true << QStringList{""} << false
                                                     << QStringList{"1.2.3", "1.2.20.1", "1.20.1", "12.1"};
    // With skipEmpty the same pattern selects nothing instead of every dotted key.
    QTest::newRow("table skips empty") << true << QStringList{""} << true << QStringList();
    QTest::newRow("overlapping twice") << true << QStringList{"1.2", "1.2.20"} << false
                                       << QStringList{"1.2.3", "1.2.20.1", "1.2.20.1"};
    QTest::newRow("wildcard") << true << QStringList{"1.*.20"} << false << QStringList{"1.2.20.1"};
    QTest::newRow("the instance itself") << true << QStringList{"1.2.3", "1.20"} << false
                                         << QStringList{"1.2.3", "1.20.1"};
    // The equality half of the rule takes wildcards as well: no dot follows the 3 in 1.2.3.
    QTest::newRow("the instance itself, wildcard") << true << QStringList{"1.*.3"} << false << QStringList{"1.2.3"};
    // clang-format on
}

void TestMorvaskModels::selectOids()
{
    QFETCH(bool, restrict);
    QFETCH(QStringList, patterns);
    QFETCH(bool, skipEmpty);
    QFETCH(QStringList, expected);
    const QStringList keys{"1.2.20.1", "1.2.3", "1.20.1", "12.1", "nodot"};
    QCOMPARE(COidBaseModel::SelectOids(keys, restrict, patterns, skipEmpty), expected);
}

void TestMorvaskModels::vectorUsesDeviceOidsWithoutPatterns()
{
    MorvaskFixture f;
    f.AddDevice({QStringLiteral("1.3.6.1.2.1.1")});
    f.Store({{SysContact0, "ops"},
             {QStringLiteral("1.3.6.1.2.1.1.10.0"), 1},
             {QStringLiteral("1.3.6.1.2.1.1.9.1.2.10"), "ten"},
             {QStringLiteral("1.3.6.1.2.1.1.9.1.2.2"), "two"},
             {IfDescr + ".1", "lo"}});
    // An empty list with the restriction on makes the model fall back to the device's own OIDs.
    // Here that is 1.3.6.1.2.1.1, which keeps the four system values and drops ifDescr.1.
    const QStringList empty;
    COidVectorModel model(&f.kernel, f.Device, true, true, &empty);
    // Sub-identifiers in numeric order: .4.0 before .10.0, sysORID.2 before sysORID.10.
    const QStringList expected{SysContact0, QStringLiteral("1.3.6.1.2.1.1.9.1.2.2"),
                               QStringLiteral("1.3.6.1.2.1.1.9.1.2.10"), QStringLiteral("1.3.6.1.2.1.1.10.0")};
    // Compared before the loop, which indexes expected by row and would run past its end if the
    // model had more rows.
    QCOMPARE(model.rowCount(), int(expected.size()));
    for (int row = 0; row < model.rowCount(); ++row)
        QCOMPARE(model.OidAt(row), expected[row]);
    QCOMPARE(model.data(model.index(0, 0), Qt::DisplayRole).toString(), QStringLiteral("SNMPv2-MIB::sysContact.0"));
    QCOMPARE(model.data(model.index(0, 1), Qt::DisplayRole).toString(), QStringLiteral("ops"));
    QCOMPARE(model.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("OID"));
    QCOMPARE(model.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Значение"));
    QVERIFY(!model.headerData(0, Qt::Vertical, Qt::DisplayRole).isValid());
}

void TestMorvaskModels::tableLayout()
{
    MorvaskFixture f;
    f.Store({{IfDescr + ".10", "ten"},
             {IfDescr + ".2", "two"},
             {IfDescr + ".1", "one"},
             {IfDescr + ".1.5", "sub"},
             {IfAdminStatus + ".2", 1},
             {IfInOctets + ".2", 1000u},
             {SysDescr0, "box"}});
    // The pattern drops sysDescr.0 and keeps six of the seven values. They spread over three
    // columns and four instances, so half of the twelve cells have no value.
    const QStringList patterns{QStringLiteral("1.3.6.1.2.1.2.2.1")};
    COidTableModel model(&f.kernel, f.Device, true, true, &patterns);
    QCOMPARE(model.columnCount(), 3);
    QCOMPARE(model.rowCount(), 4);
    // A row is whatever follows the column's OID, so .1.5 is a row of its own, sorted by number
    // between 1 and 2.
    const QStringList rows{"1", "1.5", "2", "10"};
    for (int r = 0; r < rows.size(); ++r)
        QCOMPARE(model.headerData(r, Qt::Vertical, Qt::DisplayRole).toString(), rows[r]);
    QCOMPARE(model.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("ifDescr"));
    QCOMPARE(model.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("ifAdminStatus"));
    // Columns by sub-identifier: ifInOctets (10) after ifAdminStatus (7) and ifDescr (2).
    QCOMPARE(model.headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("ifInOctets"));
    // Positions are those after sorting, not those of storing: row 3 is instance 10, and row 2
    // below is instance 2, the only one with a value in all three columns.
    QCOMPARE(model.data(model.index(3, 0), Qt::DisplayRole).toString(), QStringLiteral("ten"));
    // The enumeration's label.
    QCOMPARE(model.data(model.index(2, 1), Qt::DisplayRole).toString(), QStringLiteral("up"));
    QCOMPARE(model.data(model.index(2, 2), Qt::DisplayRole).toString(), QStringLiteral("1000"));
    QCOMPARE(model.IndexOfOid(IfInOctets + ".2"), model.index(2, 2));
    // Counts the stored values, not the cells.
    QCOMPARE(model.OidCount(), 6);
}

// Without a loaded MIB an OID is not split into column and instance. Both values fall into a
// single column, each row is headed by its OID less the first character (1.3.6.1.2.1.1.1.0 gives
// .3.6.1.2.1.1.1.0), and the cell checked has no text. The fakes are put together by hand so that
// the kernel gets the empty database.
void TestMorvaskModels::tableWithoutMib()
{
    FakeItemsContainer items;
    FakeKernel kernel;
    CSMIData unloaded;
    kernel.smiData = &unloaded;
    kernel.itemsContainer = &items;
    items.SetItem(MorvaskFixture::Device, QStringLiteral("x"));
    items.SetPropertyByUID(MorvaskFixture::Device, SysDescr0, "a");
    items.SetPropertyByUID(MorvaskFixture::Device, SysContact0, "b");
    COidTableModel model(&kernel, MorvaskFixture::Device, true, false, nullptr);
    QCOMPARE(model.columnCount(), 1);
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.headerData(0, Qt::Vertical, Qt::DisplayRole).toString(), SysDescr0.mid(1));
    QVERIFY(!model.data(model.index(0, 0), Qt::DisplayRole).isValid());
}

void TestMorvaskModels::tableRowsEqualInOrder()
{
    // Instances that are distinct texts but equal numbers ("7", "07", "007" ...), more of
    // them than a sort handles by insertion alone, and nothing else to stop a scan.
    MorvaskFixture f;
    QStringList instances;
    // Gives "7", "07", "007" and so on up to 39 zeros. Forty is well above the 16 or so elements
    // that common std::sort implementations leave to insertion sort.
    for (int zeros = 0; zeros < 40; ++zeros) {
        instances.append(QString(zeros, QLatin1Char('0')) + QStringLiteral("7"));
        f.Store({{IfDescr + QLatin1Char('.') + instances.last(), zeros}});
    }
    COidTableModel model(&f.kernel, f.Device, true, false, nullptr);
    // Rows are told apart by their text, so instances of equal number are not merged.
    QCOMPARE(model.rowCount(), instances.size());
    QStringList middle;
    for (int row = 0; row < model.rowCount(); ++row) {
        middle.append(model.headerData(row, Qt::Vertical, Qt::DisplayRole).toString());
        // Every cell still finds its own value.
        const QModelIndex cell = model.index(row, 0);
        QCOMPARE(model.OidOf(cell), IfDescr + QLatin1Char('.') + middle.last());
        // There and back: from the cell to its OID and from the OID to the same cell. A lookup
        // that compared by number alone would end at another row.
        QCOMPARE(model.IndexOfOid(model.OidOf(cell)), cell);
    }
    // The order among equal rows is left open, so both lists are sorted as texts before comparing.
    // That still shows that no instance is lost or doubled.
    std::sort(middle.begin(), middle.end());
    std::sort(instances.begin(), instances.end());
    QCOMPARE(middle, instances);
}

// Two values in different rows and columns make a table of four cells, two of them without a
// value.
void TestMorvaskModels::tableCellNeverStored()
{
    MorvaskFixture f;
    f.Store({{IfDescr + ".1", "one"}, {IfAdminStatus + ".2", 1}});
    COidTableModel model(&f.kernel, f.Device, true, false, nullptr);
    // Row 0 is instance 1 and column 1 is ifAdminStatus, which was stored for instance 2 only. The
    // index itself is valid, so callers have to tell such a cell by its empty OID.
    const QModelIndex missing = model.index(0, 1);
    QVERIFY(missing.isValid());
    QVERIFY(model.OidOf(missing).isEmpty());
    QVERIFY(!model.data(missing, Qt::DisplayRole).isValid());
    QCOMPARE(model.flags(missing), Qt::NoItemFlags);
    // ifAdminStatus is read-write in the MIB and the dialog is writable, so the edit is refused
    // for want of an OID and not for lack of access.
    QVERIFY(!model.setData(missing, "x", Qt::EditRole));
}

void TestMorvaskModels::emptyDevice()
{
    MorvaskFixture f;
    COidTableModel table(&f.kernel, f.Device, true, false, nullptr);
    COidVectorModel vector(&f.kernel, f.Device, true, false, nullptr);
    QCOMPARE(table.rowCount(), 0);
    // Columns come from the stored OIDs too, so without values there are none.
    QCOMPARE(table.columnCount(), 0);
    QCOMPARE(vector.rowCount(), 0);
}

void TestMorvaskModels::flagsAndColours_data()
{
    QTest::addColumn<bool>("writableDialog");
    QTest::addColumn<QString>("oid");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<bool>("editable");
    QTest::addColumn<QColor>("colour");
    // Editing needs both a writable dialog and an object that the MIB lets be written: sysContact
    // is, sysDescr is not. A changed value turns red, which takes precedence over the blue of a
    // writable one.
    QTest::newRow("writable object") << true << SysContact0 << false << true << QColor(Qt::blue);
    QTest::newRow("edited object") << true << SysContact0 << true << true << QColor(Qt::red);
    QTest::newRow("read-only object") << true << SysDescr0 << false << false << QColor(Qt::black);
    QTest::newRow("read-only dialog") << false << SysContact0 << false << false << QColor(Qt::black);
}

void TestMorvaskModels::flagsAndColours()
{
    QFETCH(bool, writableDialog);
    QFETCH(QString, oid);
    QFETCH(bool, changed);
    QFETCH(bool, editable);
    QFETCH(QColor, colour);
    MorvaskFixture f;
    f.Store({{oid, "v"}});
    COidVectorModel model(&f.kernel, f.Device, writableDialog, false, nullptr);
    model.SetChanged(oid, changed);
    // The colour and the changed mark apply to the whole row, name and value alike, but only the
    // value in column 1 can be edited.
    for (int column = 0; column < 2; ++column) {
        const QModelIndex index = model.index(0, column);
        QCOMPARE(model.data(index, Qt::ForegroundRole).value<QColor>(), colour);
        QCOMPARE(model.data(index, Qt::UserRole).toBool(), changed);
        QCOMPARE(bool(model.flags(index) & Qt::ItemIsEditable), editable && column == 1);
        QVERIFY(model.flags(index) & Qt::ItemIsEnabled);
    }
    // EditRole is accepted by setData but gives nothing here; the current text has to be read by
    // DisplayRole.
    QVERIFY(!model.data(model.index(0, 1), Qt::EditRole).isValid());
}

void TestMorvaskModels::editStoresAndMarks()
{
    MorvaskFixture f;
    f.Store({{SysContact0, "old"}, {SysDescr0, "box"}});
    COidVectorModel model(&f.kernel, f.Device, true, false, nullptr);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // Row 1, although stored first in the list: by number sysDescr.0 (.1.0) comes before
    // sysContact.0 (.4.0).
    const QModelIndex contact = model.index(1, 1);
    QCOMPARE(model.OidOf(contact), SysContact0);
    QVERIFY(model.setData(contact, "new", Qt::EditRole));
    // The edit goes straight into the device's store, before any write to the device.
    QCOMPARE(f.items.Properties(f.Device).value(SysContact0).toString(), QStringLiteral("new"));
    QVERIFY(model.setData(contact, true, Qt::UserRole));
    // One signal for the text and one for the mark, so a view repaints after either.
    QCOMPARE(changed.size(), 2);
    // Refused because the object is read-only; the next call is refused for its role, although the
    // same cell took an edit above.
    QVERIFY(!model.setData(model.index(0, 1), "x", Qt::EditRole));
    QVERIFY(!model.setData(contact, "x", Qt::ToolTipRole));
    QCOMPARE(f.items.Properties(f.Device).value(SysDescr0).toString(), QStringLiteral("box"));
}

// Marks are kept by OID alone: none of these keys is stored or has a row.
void TestMorvaskModels::changedList()
{
    MorvaskFixture f;
    COidVectorModel model(&f.kernel, f.Device, true, false, nullptr);
    model.SetChanged("b", true);
    model.SetChanged("a", true);
    // Marking again neither adds a second entry nor moves the first, so the list stays in the
    // order of first marking: b, a.
    model.SetChanged("b", true);
    // Filled beforehand to show that GetChangedOids replaces the content of the list and does not
    // append to it.
    QStringList out{"stale"};
    model.GetChangedOids(&out);
    QCOMPARE(out, (QStringList{"b", "a"}));
    model.SetChanged("b", false);
    // Taking a mark off an OID that has none changes nothing.
    model.SetChanged("c", false);
    model.GetChangedOids(&out);
    QCOMPARE(out, QStringList{"a"});
}

void TestMorvaskModels::indexOfOid()
{
    MorvaskFixture f;
    f.Store({{IfDescr + ".1", "one"}, {IfDescr + ".2", "two"}, {SysDescr0, "box"}});
    COidTableModel table(&f.kernel, f.Device, true, false, nullptr);
    const QModelIndex cell = table.IndexOfOid(IfDescr + ".2");
    QVERIFY(cell.isValid());
    QCOMPARE(table.OidOf(cell), IfDescr + ".2");
    // Indexes are equal only if row, column, internal data and model all agree, so the lookup must
    // build its index just as index() does. Otherwise a view would take the two for different
    // cells.
    QCOMPARE(cell, table.index(cell.row(), cell.column()));
    QVERIFY(!table.IndexOfOid(IfDescr + ".3").isValid());
    COidVectorModel vector(&f.kernel, f.Device, true, false, nullptr);
    // In the list an OID fills a whole row, so the caller says which column it wants; in the table
    // the OID itself decides the column.
    const QModelIndex row = vector.IndexOfOid(SysDescr0, 1);
    QCOMPARE(row.column(), 1);
    QCOMPARE(vector.OidOf(row), SysDescr0);
    QVERIFY(!vector.IndexOfOid("9.9", 1).isValid());
}

// A model may outlive its device. The row stays, its value reads as empty, and an edit is still
// accepted by the model but leaves nothing in the store, so it does not bring the device's
// properties back.
void TestMorvaskModels::deviceDeleted()
{
    MorvaskFixture f;
    f.Store({{SysContact0, "ops"}});
    COidVectorModel model(&f.kernel, f.Device, true, false, nullptr);
    f.items.RemoveDevice(f.Device);
    QCOMPARE(model.data(model.index(0, 1), Qt::DisplayRole).toString(), QString());
    QVERIFY(model.setData(model.index(0, 1), "x", Qt::EditRole));
    QVERIFY(f.items.Properties(f.Device).isEmpty());
}

void TestMorvaskModels::modelTester()
{
    MorvaskFixture f;
    // Leaves gaps in the table, such as ifAdminStatus for instance 1, so that the tester also
    // meets cells without a value.
    f.Store({{IfDescr + ".1", "one"}, {IfDescr + ".2", "two"}, {IfAdminStatus + ".2", 1}, {SysDescr0, "box"}});
    COidTableModel table(&f.kernel, f.Device, true, false, nullptr);
    // The tester does its checks as it is constructed, so no further call is needed, and in this
    // mode a broken model rule is reported as a failure of this test. It is declared after its
    // model and so destroyed before it.
    QAbstractItemModelTester tableTester(&table, QAbstractItemModelTester::FailureReportingMode::QtTest);
    COidVectorModel vector(&f.kernel, f.Device, true, false, nullptr);
    QAbstractItemModelTester vectorTester(&vector, QAbstractItemModelTester::FailureReportingMode::QtTest);
}

QTEST_MAIN(TestMorvaskModels)
#include "tst_morvaskmodels.moc"
