/*
 * Checks an SMI database: which files a load takes in, how names and numeric OIDs map to each
 * other, and how SNMP values become display values and back. Most tests are table driven: a _data
 * slot supplies rows and the slot of the same name runs once for each. They share one database,
 * which init() loads and keeps until a test marks it as changed. The expected numbers and strings
 * pin the return codes and fallbacks, including what an unknown name or an empty text gives and
 * which output arguments stay as they were.
 */
#include "CSMIData.h"
#include "MibFixture.h"
#include "Text8Bit.h"

#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <climits>

using namespace MibFixture;

namespace {

// Builds a received value for the rows of varbindToValue_data() and for binaryRoundTrip(). The
// payload fields are separate, so a row fills the one its ASN type uses and leaves the others zero
// or empty.
SnmpValue Binding(int asnType, const QByteArray& bytes = {}, qint64 integer = 0, quint64 unsignedValue = 0,
                  const QString& oidValue = {})
{
    SnmpValue value;
    // The name must not be empty, because VarbindToValue() refuses a value without one. The "no
    // oid" row clears it for that reason, and binaryRoundTrip() puts the OID of the object under
    // test here.
    value.oid = QStringLiteral("1.3.6.1.4.1.99991.1.4.0");
    value.asnType = asnType;
    value.bytes = bytes;
    value.integer = integer;
    value.unsignedValue = unsignedValue;
    value.oidValue = oidValue;
    return value;
}

} // namespace

// QtTest finds the tests through the private slots. A slot ending in _data only fills the table
// for its partner, and init() and cleanupTestCase() are hooks that QtTest calls by name, so
// renaming any of these changes what runs.
class TestSmiData : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanupTestCase();

    void searchPaths_data();
    void searchPaths();
    void loadRules();
    void fileFolderJoinsThePath();
    void brokenFileAddsNothing();
    void emptyDatabase();
    void nodeInfo_data();
    void nodeInfo();
    void valueKind_data();
    void valueKind();
    void range_data();
    void range();
    void numericOid_data();
    void numericOid();
    void renderName_data();
    void renderName();
    void resolveOid_data();
    void resolveOid();
    void navigation();
    void enumerations();
    void validateValue_data();
    void validateValue();
    void varbindToValue_data();
    void varbindToValue();
    void valueToVarbind_data();
    void valueToVarbind();
    void binaryRoundTrip_data();
    void binaryRoundTrip();
    void notificationInfo();
    void lookupsWhileLoading();

private:
    // A test that changes the database's set or paths asks for a fresh one after it.
    void ChangesTheDatabase() { m_fresh = false; }

    // Owned here through a plain pointer: init() replaces it and cleanupTestCase() deletes it. It
    // is null until the first init().
    CSMIData* m_mib = nullptr;
    // True while m_mib holds the plain fixture set. It starts false, so the first init() loads.
    bool m_fresh = false;
};

// QtTest calls this before each data row as well as before each plain test. A table whose test
// calls ChangesTheDatabase() therefore pays for a reload per row, while the lookup tables run on
// one load.
void TestSmiData::init()
{
    // Each load runs its check in a child process: the fixture set is loaded once and
    // again only after a test that changed it.
    if (m_fresh)
        return;
    // A new object is made rather than reloading the old one, because search paths set by a test
    // would otherwise stay in it. Deleting null on the first call does nothing.
    delete m_mib;
    m_mib = new CSMIData;
    Load(m_mib);
    m_fresh = true;
}

void TestSmiData::cleanupTestCase()
{
    delete m_mib;
    m_mib = nullptr;
}

// Paths are split at semicolons and empty parts keep their place: "a;;b" gives three entries, the
// middle one empty. An empty text gives one empty entry, not an empty list.
void TestSmiData::searchPaths_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("paths");
    QTest::newRow("three with an empty one") << "a;;b" << QStringList{"a", "", "b"};
    QTest::newRow("one") << "/x/MIBs" << QStringList{"/x/MIBs"};
    QTest::newRow("empty text") << "" << QStringList{""};
}

void TestSmiData::searchPaths()
{
    // Called before any check, here and in the other tests that change the database. A failing
    // QCOMPARE or QVERIFY returns from the test at once, and a call placed at the end would then
    // be skipped, leaving the altered database to the next test.
    ChangesTheDatabase();
    QFETCH(QString, text);
    QFETCH(QStringList, paths);
    m_mib->SetSearchPaths(text);
    QCOMPARE(m_mib->GetSearchPaths(), paths);
}

void TestSmiData::loadRules()
{
    ChangesTheDatabase();
    const QString test = FixtureFolder() + "/QUAXEL-TEST-MIB";
    const QString importing = FixtureFolder() + "/QUAXEL-TEST-IMPORT-MIB.mib";
    const QString missing = FixtureFolder() + "/NO-SUCH-MIB";
    // The list has an importing module ahead of the one it imports, a file named twice and a file
    // that does not exist. None of the three may make the load fail.
    const QStringList files{importing, test, test, missing};
    const QStringList folders{"/no/such/folder"};

    // Both spies must exist before the load, since a QSignalSpy counts only what is emitted after
    // it is made. One load gives one signal of each kind, however many files it takes in.
    QSignalSpy before(m_mib, &ISMIData::BeforeDataChanged);
    QSignalSpy after(m_mib, &ISMIData::AfterDataChanged);
    QVERIFY(m_mib->LoadModules(folders, files));
    QCOMPARE(before.count(), 1);
    QCOMPARE(after.count(), 1);

    // The lists come back just as they were passed, with the duplicate, the missing file and the
    // missing folder still in them. What was really loaded shows in GetLoadedModules(), where the
    // duplicate counts once and the missing module is absent.
    QCOMPARE(m_mib->GetUserFiles(), files);
    QCOMPARE(m_mib->GetUserFolders(), folders);
    QStringList modules;
    m_mib->GetLoadedModules(&modules);
    QCOMPARE(modules.count("QUAXEL-TEST-MIB"), 1);
    QCOMPARE(modules.count("QUAXEL-TEST-IMPORT-MIB"), 1);
    QVERIFY(!modules.contains("NO-SUCH-MIB"));
    QCOMPARE(m_mib->GetNumericOid("testImported"), TestOid("1.30"));

    // A reload replaces everything: the earlier modules are gone.
    QVERIFY(m_mib->LoadModules({}, {}));
    // The list still holds the names from the first load, so this call has to replace its
    // contents. Appending to them would make the next check fail.
    m_mib->GetLoadedModules(&modules);
    QVERIFY(!modules.contains("QUAXEL-TEST-MIB"));
    QCOMPARE(m_mib->GetNumericOid("testImported"), QString());
    QVERIFY(m_mib->GetUserFiles().isEmpty());
}

void TestSmiData::fileFolderJoinsThePath()
{
    ChangesTheDatabase();
    // The imported module is found in the folder of the file that imports it.
    m_mib->SetSearchPaths(TestPaths::SourceDir() + "/resources/MIBs/ietf");
    // Only the importing file is named, and the search path set above is a different folder.
    // Resolving testSigned, which the imported module defines, shows that the import was found
    // next to the file.
    QVERIFY(m_mib->LoadModules({}, {FixtureFolder() + "/QUAXEL-TEST-IMPORT-MIB.mib"}));
    QCOMPARE(m_mib->GetNumericOid("testSigned"), TestOid("1.1"));
}

void TestSmiData::brokenFileAddsNothing()
{
    ChangesTheDatabase();
    // The broken file comes first, so the test also shows that it does not stop the files after it
    // from loading. It still stays in GetUserFiles(), and LoadModules() still returns true.
    const QStringList files{FixtureFolder() + "/BROKEN-MIB.mib", FixtureFolder() + "/QUAXEL-TEST-MIB"};
    QVERIFY(m_mib->LoadModules({}, files));
    QCOMPARE(m_mib->GetUserFiles(), files);
    QCOMPARE(m_mib->GetNumericOid("testSigned"), TestOid("1.1"));
}

// With nothing loaded, even standard names are unknown, and each lookup has its own way to say so.
// GetNodeInfo() clears its output, GetRange() leaves its arguments alone, RenderName() returns its
// input, GetValueKind() gives 6 and ValidateValue() gives 2.
void TestSmiData::emptyDatabase()
{
    ChangesTheDatabase();
    QVERIFY(m_mib->LoadModules({}, {}));
    MibNodeInfo info{"x", "y", "z"};
    m_mib->GetNodeInfo("sysDescr", &info);
    QVERIFY(info.name.isEmpty() && info.kind.isEmpty() && info.access.isEmpty());
    int min = 7;
    int max = 8;
    m_mib->GetRange("sysDescr", &min, &max);
    QCOMPARE(min, 7);
    QCOMPARE(max, 8);
    QCOMPARE(m_mib->RenderName("1.3.6.1.2.1.1.1.0", false), QString("1.3.6.1.2.1.1.1.0"));
    QCOMPARE(m_mib->GetValueKind("sysDescr"), 6);
    QCOMPARE(m_mib->ValidateValue("sysDescr", "x"), 2);
}

// The text may be a number, a name or a module-qualified name, with or without an instance. The
// instance is dropped to reach the node: 1.20.1.2.7 in the test tree describes the column
// testName, not row 7. Access is empty for a notification and a plain node, but "Not accessible"
// for a group and a compliance statement.
void TestSmiData::nodeInfo_data()
{
    // clang-format off
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("access");
    QTest::addColumn<bool>("writable");
    QTest::newRow("scalar rw") << TestOid("1.1.0") << "testSigned" << "Scalar" << "Read/write" << true;
    QTest::newRow("scalar ro") << "sysUpTime.0" << "sysUpTime" << "Scalar" << "Read only" << false;
    QTest::newRow("table") << TestOid("1.20") << "testTable" << "Table" << "Not accessible" << false;
    QTest::newRow("row") << TestOid("1.20.1") << "testEntry" << "Row" << "Not accessible" << false;
    QTest::newRow("column read-create") << TestOid("1.20.1.2.7") << "testName" << "Column" << "Read/write" << true;
    QTest::newRow("notify") << "snmpTrapOID" << "snmpTrapOID" << "Scalar" << "Notify" << false;
    QTest::newRow("notification") << TestOid("0.1") << "testNotifA" << "Notification" << "" << false;
    QTest::newRow("group") << TestOid("2.1.1") << "testGroupG" << "Group" << "Not accessible" << false;
    QTest::newRow("compliance") << TestOid("2.2.1") << "testCompliance" << "Compliance" << "Not accessible"
                                << false;
    QTest::newRow("node") << TestOid("1") << "testObjects" << "Node" << "" << false;
    QTest::newRow("qualified name") << "IF-MIB::ifDescr.3" << "ifDescr" << "Column" << "Read only" << false;
    QTest::newRow("unknown") << "noSuchName" << "" << "" << "" << false;
    QTest::newRow("empty") << "" << "" << "" << "" << false;
    // clang-format on
}

void TestSmiData::nodeInfo()
{
    QFETCH(QString, text);
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QString, access);
    QFETCH(bool, writable);
    // Filled with stale text so that the unknown and empty rows prove that the fields are cleared,
    // not just left alone.
    MibNodeInfo info{"stale", "stale", "stale"};
    m_mib->GetNodeInfo(text, &info);
    QCOMPARE(info.name, name);
    QCOMPARE(info.kind, kind);
    QCOMPARE(info.access, access);
    QCOMPARE(m_mib->IsWritable(text), writable);
}

// The codes, as the rows pin them: 0 number, 1 octet string, 2 IP address, 3 enumeration, 4 object
// identifier, 5 bits, 6 no type or no such node. An enumeration is kept apart from the plain
// numbers although it is sent as an integer too.
void TestSmiData::valueKind_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("kind");
    QTest::newRow("signed") << TestOid("1.1.0") << 0;
    QTest::newRow("unsigned") << TestOid("1.2.0") << 0;
    QTest::newRow("counter64") << TestOid("1.3.0") << 0;
    QTest::newRow("ticks") << TestOid("1.9.0") << 0;
    QTest::newRow("display string") << TestOid("1.4.0") << 1;
    QTest::newRow("mac address") << TestOid("1.13.0") << 1;
    QTest::newRow("ip address") << TestOid("1.5.0") << 2;
    QTest::newRow("enumeration") << TestOid("1.6.0") << 3;
    QTest::newRow("object identifier") << TestOid("1.8.0") << 4;
    QTest::newRow("bits") << TestOid("1.7.0") << 5;
    QTest::newRow("no type") << TestOid("1") << 6;
    QTest::newRow("unknown") << "noSuchName" << 6;
    QTest::newRow("empty") << "" << 6;
}

void TestSmiData::valueKind()
{
    QFETCH(QString, text);
    QFETCH(int, kind);
    QCOMPARE(m_mib->GetValueKind(text), kind);
}

// For numbers the pair is the value range, for strings the allowed size. The top of an unsigned
// 32-bit type, 4294967295, does not fit an int and comes out as -1, so a maximum below the minimum
// does not mean an empty range.
void TestSmiData::range_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::newRow("signed range") << TestOid("1.1.0") << -10 << 10;
    QTest::newRow("unsigned32") << TestOid("1.2.0") << 0 << -1;
    QTest::newRow("ticks") << TestOid("1.9.0") << 0 << -1;
    QTest::newRow("integer32") << TestOid("1.14.0") << INT_MIN << INT_MAX;
    QTest::newRow("display string") << TestOid("1.4.0") << 0 << 255;
    QTest::newRow("column size") << TestOid("1.20.1.2") << 0 << 16;
    QTest::newRow("untouched") << "noSuchName" << 33 << 44;
}

void TestSmiData::range()
{
    QFETCH(QString, text);
    QFETCH(int, min);
    QFETCH(int, max);
    // Start values that match no other row's limits. The "untouched" row expects them back, which
    // shows that an unknown name writes nothing.
    int low = 33;
    int high = 44;
    m_mib->GetRange(text, &low, &high);
    QCOMPARE(low, min);
    QCOMPARE(high, max);
}

// The result is the OID of the node, without the instance. A text that does not match is cut from
// the right until it does, so "1.3.x" gives 1.3. The cutting stops short of the top: "1" alone
// counts as not found, and "7.7.7" ends up empty.
void TestSmiData::numericOid_data()
{
    // clang-format off
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("oid");
    QTest::newRow("name with instance") << "sysDescr.0" << "1.3.6.1.2.1.1.1";
    QTest::newRow("numeric instance") << "1.3.6.1.2.1.1.1.0" << "1.3.6.1.2.1.1.1";
    QTest::newRow("qualified") << "IF-MIB::ifDescr" << "1.3.6.1.2.1.2.2.1.2";
    QTest::newRow("unknown name") << "noSuchName" << "";
    QTest::newRow("unknown root") << "7.7.7" << "";
    QTest::newRow("shortened until found") << "1.3.x" << "1.3";
    QTest::newRow("libsmi's own root") << "1" << "";
    QTest::newRow("blank name") << " " << "";
    // The length is given because the text consists of zero characters, and a plain literal would
    // end at the first one and repeat the "empty" row.
    QTest::newRow("zero bytes") << QString::fromLatin1("\0\0", 2) << "";
    // An empty module before "::" finds nothing, unlike the empty module argument of ResolveOid(),
    // which means any module.
    QTest::newRow("empty module") << "::sysDescr" << "";
    QTest::newRow("empty") << "" << "";
    // clang-format on
}

void TestSmiData::numericOid()
{
    QFETCH(QString, text);
    QFETCH(QString, oid);
    QCOMPARE(m_mib->GetNumericOid(text), oid);
}

// The longest known part of the OID becomes a name and the rest is appended as numbers:
// 1.3.6.1.2.1.2.2.1.2.3 is ifDescr plus 3, hence ifDescr.3. The qualified form puts the node's
// module in front. A text that matches no node is returned unchanged, so the caller always has
// something to show.
void TestSmiData::renderName_data()
{
    QTest::addColumn<QString>("oid");
    QTest::addColumn<bool>("qualified");
    QTest::addColumn<QString>("name");
    QTest::newRow("sysUpTime.0") << "1.3.6.1.2.1.1.3.0" << false << "sysUpTime.0";
    QTest::newRow("ifDescr.3") << "1.3.6.1.2.1.2.2.1.2.3" << false << "ifDescr.3";
    QTest::newRow("ifDescr.3 qualified") << "1.3.6.1.2.1.2.2.1.2.3" << true << "IF-MIB::ifDescr.3";
    QTest::newRow("node itself") << "1.3.6.1.2.1.1.1" << false << "sysDescr";
    QTest::newRow("deep instance") << TestOid("1.20.1.2.4.5") << false << "testName.4.5";
    QTest::newRow("name text") << "sysDescr.0" << true << "SNMPv2-MIB::sysDescr.0";
    QTest::newRow("unknown") << "7.7.7" << false << "7.7.7";
    QTest::newRow("empty") << "" << true << "";
}

void TestSmiData::renderName()
{
    QFETCH(QString, oid);
    QFETCH(bool, qualified);
    QFETCH(QString, name);
    QCOMPARE(m_mib->RenderName(oid, qualified), name);
}

// The module narrows the search only if it is loaded. With a module that is not loaded, the name
// is looked up as if none were given, but a loaded module that lacks the name gives an empty
// result.
void TestSmiData::resolveOid_data()
{
    // clang-format off
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("module");
    QTest::addColumn<QString>("oid");
    QTest::newRow("any module") << "sysObjectID" << "" << "1.3.6.1.2.1.1.2";
    QTest::newRow("module not loaded") << "sysObjectID" << "RFC1213-MIB" << "1.3.6.1.2.1.1.2";
    QTest::newRow("own module") << "sysObjectID" << "SNMPv2-MIB" << "1.3.6.1.2.1.1.2";
    QTest::newRow("loaded module without it") << "sysObjectID" << "IF-MIB" << "";
    QTest::newRow("notification") << "linkDown" << "" << "1.3.6.1.6.3.1.1.5.3";
    QTest::newRow("numeric") << "1.3.6.1.6.3.1.1.5.1" << "" << "1.3.6.1.6.3.1.1.5.1";
    // An SMIv1 trap is numbered by its enterprise, then a 0, then its own trap number: enterprise
    // 99992 and trap 7 give 99992.0.7.
    QTest::newRow("v1 trap") << "testV1Trap" << "" << "1.3.6.1.4.1.99992.0.7";
    QTest::newRow("unknown") << "noSuchName" << "" << "";
    QTest::newRow("empty") << "" << "SNMPv2-MIB" << "";
    // clang-format on
}

void TestSmiData::resolveOid()
{
    QFETCH(QString, name);
    QFETCH(QString, module);
    QFETCH(QString, oid);
    QCOMPARE(m_mib->ResolveOid(name, module), oid);
}

void TestSmiData::navigation()
{
    // The length counts the numbers in the node's OID without the instance: sysDescr.0 is
    // 1.3.6.1.2.1.1.1, so 8 and not 9.
    QCOMPARE(m_mib->GetOidLength("sysDescr.0"), 8);
    QCOMPARE(m_mib->GetOidLength("noSuchName"), 0);
    QCOMPARE(m_mib->GetFirstChildOid("1.3.6.1.2.1.1"), QString("1.3.6.1.2.1.1.1"));
    QCOMPARE(m_mib->GetNextSiblingOid("1.3.6.1.2.1.1.1"), QString("1.3.6.1.2.1.1.2"));
    // A leaf has no child, and the node in the next check has no sibling after it. Both answers
    // are empty strings, which is how a walk over the tree knows where to stop.
    QCOMPARE(m_mib->GetFirstChildOid("1.3.6.1.2.1.1.1"), QString());
    QCOMPARE(m_mib->GetNextSiblingOid(TestOid("1.20")), QString());
}

void TestSmiData::enumerations()
{
    // The stale entry has to disappear, so GetEnumValues() replaces the map rather than adding to
    // it. The call with an unknown name must empty it as well.
    QMap<int, QString> values{{9, "stale"}};
    m_mib->GetEnumValues(TestOid("1.6.0"), &values);
    QCOMPARE(values, (QMap<int, QString>{{1, "red"}, {2, "green"}, {5, "blue"}}));
    m_mib->GetEnumValues("noSuchName", &values);
    QVERIFY(values.isEmpty());
    QCOMPARE(m_mib->GetEnumName(TestOid("1.6.0"), 5), QString("blue"));
    // A number without a label, or an unknown object, gives the value itself as text, so an
    // agent's unexpected value can still be shown.
    QCOMPARE(m_mib->GetEnumName(TestOid("1.6.0"), 7), QString("7"));
    QCOMPARE(m_mib->GetEnumName("noSuchName", "x"), QString("x"));
}

// The results are 0 accepted, 2 unknown name, 3 value of the wrong form, 4 outside the range, size
// or enumeration, and 5 a node whose values are not handled. An object identifier accepts any text
// here; ValueToVarbind() is the one that refuses a bad one, with 3.
void TestSmiData::validateValue_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("result");
    QTest::newRow("signed inside") << TestOid("1.1.0") << QVariant(-3) << 0;
    QTest::newRow("signed above") << TestOid("1.1.0") << QVariant(11) << 4;
    QTest::newRow("signed below") << TestOid("1.1.0") << QVariant(-11) << 4;
    QTest::newRow("signed from text") << TestOid("1.1.0") << QVariant("-10") << 0;
    // A point cannot be converted to a number, so this is 3 and not 4. Text such as "-10" in the
    // row above can be converted and is then checked against the range.
    QTest::newRow("signed not a number") << TestOid("1.1.0") << QVariant(QPointF(1, 2)) << 3;
    // Must pass although GetRange() reports the maximum of this object as -1: compared as a signed
    // limit, that would reject the value.
    QTest::newRow("unsigned top") << TestOid("1.2.0") << QVariant(4294967295u) << 0;
    QTest::newRow("text 255") << TestOid("1.4.0") << QVariant(QString(255, 'a')) << 0;
    QTest::newRow("text 300") << TestOid("1.4.0") << QVariant(QString(300, 'a')) << 4;
    // The size limit applies to the encoded bytes. These 200 letters would take 400 bytes in UTF-8
    // and break the limit of 255, so the row also pins that a one-byte encoding is counted.
    QTest::newRow("cyrillic counts bytes sent") << TestOid("1.4.0") << QVariant(QString(200, QChar(0x0416))) << 0;
    QTest::newRow("column size") << TestOid("1.20.1.2.1") << QVariant(QString(17, 'a')) << 4;
    // The text has 17 characters but stands for 6 bytes, the size of a MAC address. The hex form
    // must be decoded before the size is checked; "00 1A" then counts as 2 bytes and fails.
    QTest::newRow("mac in hex form") << TestOid("1.13.0") << QVariant("00 1A 2B 3C 4D 5E") << 0;
    QTest::newRow("mac too short") << TestOid("1.13.0") << QVariant("00 1A") << 4;
    QTest::newRow("ip address") << TestOid("1.5.0") << QVariant("10.0.0.1") << 0;
    QTest::newRow("ip address bad") << TestOid("1.5.0") << QVariant("ten") << 3;
    QTest::newRow("enum member") << TestOid("1.6.0") << QVariant(5) << 0;
    // 3 lies between the members 2 and 5, so a check of the lowest and highest value alone would
    // let it through.
    QTest::newRow("enum non-member") << TestOid("1.6.0") << QVariant(3) << 4;
    QTest::newRow("oid anything") << TestOid("1.8.0") << QVariant("whatever") << 0;
    QTest::newRow("bits") << TestOid("1.7.0") << QVariant("00") << 5;
    QTest::newRow("notification") << TestOid("0.1") << QVariant(1) << 0;
    QTest::newRow("no type") << TestOid("1") << QVariant(1) << 5;
    QTest::newRow("unknown") << "noSuchName" << QVariant(1) << 2;
    QTest::newRow("empty") << "" << QVariant(1) << 2;
}

void TestSmiData::validateValue()
{
    QFETCH(QString, text);
    QFETCH(QVariant, value);
    QFETCH(int, result);
    QCOMPARE(m_mib->ValidateValue(text, value), result);
}

// An octet string is shown as text if it reads as text, otherwise as hex pairs. Zeros at the end
// are dropped as padding, but a zero with data after it or a control byte turns the whole value
// into hex. Text is cut at 1024 characters.
void TestSmiData::varbindToValue_data()
{
    // clang-format off
    QTest::addColumn<SnmpValue>("binding");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QVariant>("value");
    const QByteArray cyrillic = Text8Bit::Encode(QString::fromUtf8("Привет"));
    QTest::newRow("integer") << Binding(SnmpValue::Integer, {}, -5) << true << QVariant(-5);
    QTest::newRow("text") << Binding(SnmpValue::OctetString, "hello") << true << QVariant("hello");
    QTest::newRow("text zero padded") << Binding(SnmpValue::OctetString, QByteArray("abc\0\0", 5)) << true
                                      << QVariant("abc");
    QTest::newRow("8-bit text") << Binding(SnmpValue::OctetString, cyrillic) << true
                                << QVariant(QString::fromUtf8("Привет"));
    QTest::newRow("empty text") << Binding(SnmpValue::OctetString, "") << true << QVariant("");
    QTest::newRow("mac") << Binding(SnmpValue::OctetString, QByteArray::fromHex("001A2B3C4D5E")) << true
                         << QVariant("00 1A 2B 3C 4D 5E");
    // The length 5 keeps the bytes after the zero. The letter after \0 matters too: a digit from 0
    // to 7 there would become part of the octal escape and change the data.
    QTest::newRow("data after zero") << Binding(SnmpValue::OctetString, QByteArray("ab\0cd", 5)) << true
                                     << QVariant("61 62 00 63 64");
    QTest::newRow("control byte") << Binding(SnmpValue::OctetString, QByteArray("a\x01")) << true
                                  << QVariant("61 01");
    QTest::newRow("long text cut") << Binding(SnmpValue::OctetString, QByteArray(2000, 'x')) << true
                                   << QVariant(QString(1024, 'x'));
    QTest::newRow("counter32") << Binding(SnmpValue::Counter32, {}, 0, 7) << true << QVariant(7u);
    QTest::newRow("gauge32") << Binding(SnmpValue::Gauge32, {}, 0, 4294967295u) << true
                             << QVariant(4294967295u);
    QTest::newRow("timeticks") << Binding(SnmpValue::TimeTicks, {}, 0, 12345) << true << QVariant(12345u);
    // 1 shifted by 40 is 1099511627776, whose lower 32 bits are zero. A conversion that passed
    // through 32 bits would show 0.
    QTest::newRow("counter64") << Binding(SnmpValue::Counter64, {}, 0, Q_UINT64_C(1) << 40) << true
                               << QVariant(qulonglong(Q_UINT64_C(1) << 40));
    QTest::newRow("oid") << Binding(SnmpValue::ObjectId, {}, 0, 0, "1.3.6.1.4.1.9") << true
                         << QVariant("1.3.6.1.4.1.9");
    // The last byte is FF, which must be read as unsigned to give 255; as a signed char it would
    // be -1.
    QTest::newRow("ip address") << Binding(SnmpValue::IpAddress, QByteArray::fromHex("0A0000FF")) << true
                                << QVariant("10.0.0.255");
    QTest::newRow("ip address short") << Binding(SnmpValue::IpAddress, QByteArray::fromHex("0A00")) << false
                                      << QVariant();
    QTest::newRow("opaque") << Binding(SnmpValue::Opaque, QByteArray::fromHex("0102")) << true
                            << QVariant("01 02");
    // Null and the exception types carry no value, so the call returns false and the output
    // becomes an invalid QVariant.
    QTest::newRow("null") << Binding(SnmpValue::Null) << false << QVariant();
    QTest::newRow("noSuchObject") << Binding(SnmpValue::NoSuchObject) << false << QVariant();
    QTest::newRow("endOfMibView") << Binding(SnmpValue::EndOfMibView) << false << QVariant();
    // A good integer apart from its missing name, so the name alone is the reason for the refusal.
    SnmpValue noOid = Binding(SnmpValue::Integer, {}, 1);
    noOid.oid.clear();
    QTest::newRow("no oid") << noOid << false << QVariant();
    // clang-format on
}

void TestSmiData::varbindToValue()
{
    QFETCH(SnmpValue, binding);
    QFETCH(bool, ok);
    QFETCH(QVariant, value);
    // Starts as 99 so that a failing row proves that the output is reset, not merely left alone.
    QVariant out = 99;
    QCOMPARE(m_mib->VarbindToValue(&out, binding), ok);
    QCOMPARE(out, value);
    // QVariant compares numbers of different types by value, so 7 and 7u count as equal. The type
    // is checked separately, and only on success, where a particular type is expected.
    if (ok)
        QCOMPARE(out.typeId(), value.typeId());
}

// Result 1 appears for a node without a type, which ValidateValue() reports as 5. A notification
// gets 5 here but 0 there. The two methods therefore need their own expectations, and a passed
// validation does not promise that a value can be sent.
void TestSmiData::valueToVarbind_data()
{
    // clang-format off
    QTest::addColumn<QString>("oid");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("asnType");
    QTest::addColumn<qint64>("integer");
    QTest::addColumn<quint64>("unsignedValue");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("oidValue");
    // The failing rows expect this type together with zero and empty payload fields, so a refused
    // value must leave nothing half filled.
    const int none = SnmpValue::Null;
    // The casts are needed because QtTest requires each streamed value to have exactly the type of
    // its column. An enumerator or a plain int would not match.
    QTest::newRow("integer") << TestOid("1.1.0") << QVariant(-3) << 0 << int(SnmpValue::Integer) << qint64(-3)
                             << quint64(0) << QByteArray() << QString();
    QTest::newRow("enum") << TestOid("1.6.0") << QVariant("5") << 0 << int(SnmpValue::Integer) << qint64(5)
                          << quint64(0) << QByteArray() << QString();
    // Unsigned32 has no type of its own in the message and is sent as Gauge32, like the row below.
    QTest::newRow("unsigned32") << TestOid("1.2.0") << QVariant(42) << 0 << int(SnmpValue::Gauge32)
                                << qint64(0) << quint64(42) << QByteArray() << QString();
    QTest::newRow("gauge32") << TestOid("1.11.0") << QVariant(3) << 0 << int(SnmpValue::Gauge32) << qint64(0)
                             << quint64(3) << QByteArray() << QString();
    QTest::newRow("timeticks") << TestOid("1.9.0") << QVariant(100) << 0 << int(SnmpValue::TimeTicks)
                               << qint64(0) << quint64(100) << QByteArray() << QString();
    QTest::newRow("counter32") << TestOid("1.10.0") << QVariant(9) << 0 << int(SnmpValue::Counter32)
                               << qint64(0) << quint64(9) << QByteArray() << QString();
    QTest::newRow("text") << TestOid("1.4.0") << QVariant("hello") << 0 << int(SnmpValue::OctetString)
                          << qint64(0) << quint64(0) << QByteArray("hello") << QString();
    QTest::newRow("8-bit text") << TestOid("1.4.0") << QVariant(QString::fromUtf8("Жук")) << 0
                                << int(SnmpValue::OctetString) << qint64(0) << quint64(0)
                                << Text8Bit::Encode(QString::fromUtf8("Жук")) << QString();
    // The bytes 41 42 would be displayed as "AB", so for a text object "41 42" cannot be the hex
    // form of a value that was read. It is sent as the five characters typed. The "opaque" row
    // takes the same text as hex and sends two bytes.
    QTest::newRow("text that looks like hex") << TestOid("1.4.0") << QVariant("41 42") << 0
                                              << int(SnmpValue::OctetString) << qint64(0) << quint64(0)
                                              << QByteArray("41 42") << QString();
    QTest::newRow("mac in hex form") << TestOid("1.13.0") << QVariant("00 1a 2B 3C 4D 5E") << 0
                                     << int(SnmpValue::OctetString) << qint64(0) << quint64(0)
                                     << QByteArray::fromHex("001A2B3C4D5E") << QString();
    // A QByteArray goes out as it is, without any parsing. Two bytes also pass for a six-byte
    // address: the size result 4 occurs in the rows of ValidateValue(), not in this table.
    QTest::newRow("raw bytes") << TestOid("1.13.0") << QVariant(QByteArray("\0\1", 2)) << 0
                               << int(SnmpValue::OctetString) << qint64(0) << quint64(0)
                               << QByteArray("\0\1", 2) << QString();
    QTest::newRow("ip address") << TestOid("1.5.0") << QVariant("10.1.2.3") << 0 << int(SnmpValue::IpAddress)
                                << qint64(0) << quint64(0) << QByteArray::fromHex("0A010203") << QString();
    QTest::newRow("ip address short") << TestOid("1.5.0") << QVariant("10.1.2") << 3 << none << qint64(0)
                                      << quint64(0) << QByteArray() << QString();
    QTest::newRow("ip address bad") << TestOid("1.5.0") << QVariant("10.1.2.256") << 3 << none << qint64(0)
                                    << quint64(0) << QByteArray() << QString();
    QTest::newRow("opaque") << TestOid("1.12.0") << QVariant("41 42") << 0 << int(SnmpValue::Opaque)
                            << qint64(0) << quint64(0) << QByteArray("AB") << QString();
    // The leading dot of an absolute OID is accepted and dropped, so the stored form matches what
    // the other methods return.
    QTest::newRow("oid numeric") << TestOid("1.8.0") << QVariant(".1.3.6.1.4.1.99991") << 0
                                 << int(SnmpValue::ObjectId) << qint64(0) << quint64(0) << QByteArray()
                                 << "1.3.6.1.4.1.99991";
    QTest::newRow("oid by name") << TestOid("1.8.0") << QVariant("sysObjectID") << 0 << int(SnmpValue::ObjectId)
                                 << qint64(0) << quint64(0) << QByteArray() << "1.3.6.1.2.1.1.2";
    // The name is resolved and the numbers after it are kept: enterprises is 1.3.6.1.4.1, which
    // gives 1.3.6.1.4.1.9.
    QTest::newRow("oid name and number") << TestOid("1.8.0") << QVariant("enterprises.9") << 0
                                         << int(SnmpValue::ObjectId) << qint64(0) << quint64(0) << QByteArray()
                                         << "1.3.6.1.4.1.9";
    QTest::newRow("oid bad") << TestOid("1.8.0") << QVariant("noSuchName") << 3 << none << qint64(0)
                             << quint64(0) << QByteArray() << QString();
    // Counter64 can be read by VarbindToValue() but not written: SNMP has no writable counters of
    // this type.
    QTest::newRow("counter64") << TestOid("1.3.0") << QVariant(1) << 5 << none << qint64(0) << quint64(0)
                               << QByteArray() << QString();
    QTest::newRow("bits") << TestOid("1.7.0") << QVariant("00") << 5 << none << qint64(0) << quint64(0)
                          << QByteArray() << QString();
    QTest::newRow("notification") << TestOid("0.1") << QVariant(1) << 5 << none << qint64(0) << quint64(0)
                                  << QByteArray() << QString();
    QTest::newRow("no type") << TestOid("1") << QVariant(1) << 1 << none << qint64(0) << quint64(0)
                             << QByteArray() << QString();
    QTest::newRow("unknown") << "noSuchName" << QVariant(1) << 2 << none << qint64(0) << quint64(0)
                             << QByteArray() << QString();
    // clang-format on
}

void TestSmiData::valueToVarbind()
{
    QFETCH(QString, oid);
    QFETCH(QVariant, value);
    QFETCH(int, result);
    QFETCH(int, asnType);
    QFETCH(qint64, integer);
    QFETCH(quint64, unsignedValue);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, oidValue);
    SnmpValue binding;
    // The caller fills in the name first. It has to be the same after the call, whether the value
    // was accepted or refused.
    binding.oid = oid;
    QCOMPARE(m_mib->ValueToVarbind(oid, value, &binding), result);
    QCOMPARE(binding.oid, oid);
    QCOMPARE(binding.asnType, asnType);
    QCOMPARE(binding.integer, integer);
    QCOMPARE(binding.unsignedValue, unsignedValue);
    QCOMPARE(binding.bytes, bytes);
    QCOMPARE(binding.oidValue, oidValue);
}

void TestSmiData::binaryRoundTrip_data()
{
    QTest::addColumn<QString>("oid");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shownAs");
    // A DisplayString's hint shows text only: the program's own rule shows it.
    const QString text = TestOid("1.4.0");
    QTest::newRow("text: mac") << text << QByteArray::fromHex("001A2B3C4D5E") << "00 1A 2B 3C 4D 5E";
    // These zeros are not dropped as padding. That would show an empty text, and the six bytes
    // could not be rebuilt from it.
    QTest::newRow("text: all zero") << text << QByteArray(6, '\0') << "00 00 00 00 00 00";
    QTest::newRow("text: zero inside") << text << QByteArray("ab\0cd", 5) << "61 62 00 63 64";
    QTest::newRow("text: text") << text << QByteArray("plain text") << "plain text";
    // A MacAddress shows by its hint "1x:", whatever its bytes.
    const QString mac = TestOid("1.13.0");
    QTest::newRow("MacAddress: mac") << mac << QByteArray::fromHex("001A2B3C4D5E") << "00:1a:2b:3c:4d:5e";
    QTest::newRow("MacAddress: all zero") << mac << QByteArray(6, '\0') << "00:00:00:00:00:00";
    // CC 9B is a valid UTF-8 pair and the four bytes before it are letters, so the value could
    // pass for text. The hint must decide before the text rule does.
    QTest::newRow("MacAddress: valid text") << mac << QByteArray("bhyv\xCC\x9B") << "62:68:79:76:cc:9b";
}

// A value is shown, written back to its object and sent as the very bytes it was read as.
void TestSmiData::binaryRoundTrip()
{
    QFETCH(QString, oid);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shownAs);
    SnmpValue read = Binding(SnmpValue::OctetString, bytes);
    // The name selects the object, and with it the display hint. With the default name from
    // Binding(), the MacAddress rows would be shown by the rule for another object.
    read.oid = oid;
    QVariant shown;
    QVERIFY(m_mib->VarbindToValue(&shown, read));
    QCOMPARE(shown.toString(), shownAs);
    SnmpValue back;
    // The shown value goes back in just as it came out, so ValueToVarbind() has to accept both
    // forms, pairs split by spaces and pairs split by colons.
    QCOMPARE(m_mib->ValueToVarbind(oid, shown, &back), 0);
    QCOMPARE(back.bytes, bytes);
}

// The outputs start with values that the first call must change. A group fills both name and
// members, a notification fills the name and leaves the members alone, and any other node leaves
// both alone. The two flags are written each time.
void TestSmiData::notificationInfo()
{
    bool isNotification = true;
    bool isGroup = true;
    QString name = "stale";
    QStringList members{"stale"};

    m_mib->GetNotificationInfo(TestOid("2.1.2"), &isNotification, &isGroup, &name, &members);
    QVERIFY(!isNotification);
    QVERIFY(isGroup);
    QCOMPARE(name, QString("testGroupH"));
    QCOMPARE(members, (QStringList{"testNotifB", "testNotifC"}));

    // Reset so that the next call can show that a notification does not touch the list; the
    // group's members from the call above would hide that.
    members = {"stale"};
    m_mib->GetNotificationInfo("1.3.6.1.4.1.99992.0.7", &isNotification, &isGroup, &name, &members);
    QVERIFY(isNotification);
    QVERIFY(!isGroup);
    QCOMPARE(name, QString("testV1Trap"));
    QCOMPARE(members, QStringList{"stale"});

    name = "stale";
    m_mib->GetNotificationInfo(TestOid("1.1"), &isNotification, &isGroup, &name, &members);
    QVERIFY(!isNotification);
    QVERIFY(!isGroup);
    QCOMPARE(name, QString("stale"));

    m_mib->GetNotificationInfo("", &isNotification, &isGroup, &name, &members);
    QVERIFY(!isNotification && !isGroup);
}

// Four threads look things up while this one reloads the database. Their results are ignored,
// because an answer depends on whether the fixtures or the empty set are loaded at that moment.
// What counts is that the calls get through and the threads finish.
void TestSmiData::lookupsWhileLoading()
{
    ChangesTheDatabase();
    // The threads hold references to these two locals, so they must have ended before the function
    // returns. Both are atomic because they are shared between threads without a lock.
    std::atomic<bool> stop = false;
    std::atomic<int> lookups = 0;
    QList<QThread*> workers;
    for (int i = 0; i < 4; ++i) {
        workers.append(QThread::create([this, &stop, &lookups] {
            while (!stop) {
                m_mib->GetNumericOid("sysDescr.0");
                m_mib->RenderName("1.3.6.1.2.1.2.2.1.2.3", true);
                m_mib->ResolveOid("linkUp", QString());
                m_mib->ValidateValue(TestOid("1.4.0"), "x");
                // Each thread has its own output value, so the database is the only object with
                // data that the lookups contend for.
                SnmpValue binding;
                m_mib->ValueToVarbind(TestOid("1.5.0"), "10.0.0.1", &binding);
                ++lookups;
            }
        }));
        workers.last()->start();
    }
    // Even rounds load nothing and odd rounds load the fixtures, so each round replaces the
    // contents. The last round is 19, an odd one, and the final check of sysDescr relies on that;
    // an odd number of rounds would end on the empty set.
    for (int i = 0; i < 20; ++i)
        QVERIFY(m_mib->LoadModules({}, i % 2 ? Files() : QStringList()));
    stop = true;
    for (QThread* worker : workers) {
        // A QThread must not be deleted while it runs, so the wait has to succeed first. The limit
        // of 30 seconds turns a deadlock into a failed test instead of a hang.
        QVERIFY(worker->wait(30000));
        delete worker;
    }
    // Guards against a test that passes without testing anything because the loads were over
    // before a thread had finished one round.
    QVERIFY(lookups > 0);
    QCOMPARE(m_mib->GetNumericOid("sysDescr.0"), QString("1.3.6.1.2.1.1.1"));
}

// Runs the tests with a QCoreApplication, so no display is needed. The .moc file is included after
// it because a class with Q_OBJECT that is declared in a .cpp file needs its generated code in the
// same file.
QTEST_GUILESS_MAIN(TestSmiData)
#include "tst_smidata.moc"
