#include "MibFileHeader.h"

#include <QtTest>

#include <time.h>

#include <algorithm>
#include <limits>

namespace {

// A text of `count` names of one kind: "imports", distinct modules imported one by one,
// the shape of the hostile files in use; "modules", many modules in one file, each
// importing the file's others.
QByteArray Names(const QByteArray& kind, int count)
{
    QByteArray text;
    if (kind == "imports") {
        text = "A-MIB DEFINITIONS ::= BEGIN\nIMPORTS\n";
        for (int i = 0; i < count; ++i)
            text += "    x" + QByteArray::number(i) + " FROM M" + QByteArray::number(i) + "-MIB\n";
        text += ";\nEND\n";
    } else {
        for (int i = 0; i < count; ++i) {
            text += "M" + QByteArray::number(i) + "-MIB DEFINITIONS ::= BEGIN IMPORTS x FROM M"
                    + QByteArray::number((i + 1) % count) + "-MIB; END\n";
        }
    }
    return text;
}

// The processor time this thread spends parsing the text, in nanoseconds; the names found
// (imported modules, else the modules defined).
qint64 ParseTime(const QByteArray& text, qsizetype* names)
{
    timespec start{};
    timespec end{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
    const MibFileHeader header = MibFileHeader::Parse(text);
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &end);
    *names = std::max(header.imports.size(), header.modules.size());
    return (end.tv_sec - start.tv_sec) * 1000000000LL + (end.tv_nsec - start.tv_nsec);
}

} // namespace

class TestMibFileHeader : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void definitions_data();
    void definitions();
    void linearWork_data();
    void linearWork();
    void linearTime_data();
    void linearTime();
};

void TestMibFileHeader::parse_data()
{
    // clang-format off
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("modules");
    QTest::addColumn<QStringList>("imports");
    QTest::newRow("SMIv2") << QByteArray("A-MIB DEFINITIONS ::= BEGIN\nIMPORTS x, y FROM B-MIB z FROM C-MIB;\nEND\n")
                           << QStringList{"A-MIB"} << QStringList{"B-MIB", "C-MIB"};
    QTest::newRow("no imports") << QByteArray("A-MIB DEFINITIONS ::= BEGIN\nx OBJECT IDENTIFIER ::= { y 1 }\nEND")
                                << QStringList{"A-MIB"} << QStringList{};
    QTest::newRow("comments and strings hide words")
        << QByteArray("-- X-MIB DEFINITIONS ::= BEGIN\nA-MIB DEFINITIONS ::= BEGIN -- IMPORTS FROM Q-MIB;\n"
                      "IMPORTS a FROM B-MIB -- c FROM D-MIB\n b -- inline -- FROM E-MIB;\n"
                      "x OBJECT-TYPE DESCRIPTION \"IMPORTS a FROM F-MIB; G-MIB DEFINITIONS\" ::= { y 1 }\nEND")
        << QStringList{"A-MIB"} << QStringList{"B-MIB", "E-MIB"};
    QTest::newRow("object identifier after the name")
        << QByteArray("A-MIB { iso 3 6 1 } DEFINITIONS ::= BEGIN IMPORTS a FROM B-MIB; END")
        << QStringList{"A-MIB"} << QStringList{"B-MIB"};
    QTest::newRow("two modules in a file")
        << QByteArray("A-MIB DEFINITIONS ::= BEGIN IMPORTS a FROM C-MIB; END\n"
                      "B-MIB DEFINITIONS ::= BEGIN IMPORTS b FROM A-MIB c FROM C-MIB; END")
        << QStringList{"A-MIB", "B-MIB"} << QStringList{"C-MIB"};
    QTest::newRow("imports itself") << QByteArray("A-MIB DEFINITIONS ::= BEGIN IMPORTS a FROM A-MIB; END")
                                    << QStringList{"A-MIB"} << QStringList{};
    QTest::newRow("SMIng") << QByteArray("module A-MIB {\n  import B-MIB (x, y);\n  // import C-MIB (z);\n"
                                         "  node n { oid 1.3; };\n};")
                           << QStringList{"A-MIB"} << QStringList{"B-MIB"};
    QTest::newRow("a README") << QByteArray("IMPORTANT: read this first.\nThese files are FROM Vendor.\n")
                              << QStringList{} << QStringList{};
    QTest::newRow("lower-case name is no module") << QByteArray("a-mib DEFINITIONS ::= BEGIN END")
                                                  << QStringList{} << QStringList{};
    QTest::newRow("unterminated string and comment")
        << QByteArray("A-MIB DEFINITIONS ::= BEGIN IMPORTS a FROM B-MIB; x \"never ends -- FROM C-MIB")
        << QStringList{"A-MIB"} << QStringList{"B-MIB"};
    QTest::newRow("empty") << QByteArray() << QStringList{} << QStringList{};
    // clang-format on
}

void TestMibFileHeader::parse()
{
    QFETCH(QByteArray, text);
    QFETCH(QStringList, modules);
    QFETCH(QStringList, imports);
    const MibFileHeader header = MibFileHeader::Parse(text);
    QCOMPARE(header.modules, modules);
    QCOMPARE(header.imports, imports);
}

void TestMibFileHeader::definitions_data()
{
    // clang-format off
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArrayList>("names");
    QTest::newRow("SMIv2 macros") << QByteArray(
        "A-MIB DEFINITIONS ::= BEGIN\nIMPORTS OBJECT-TYPE, MODULE-IDENTITY FROM SNMPv2-SMI;\n"
        "aMib MODULE-IDENTITY LAST-UPDATED \"x\" ::= { y 1 }\n"
        "aRoot OBJECT IDENTIFIER ::= { aMib 1 }\n"
        "aValue OBJECT-TYPE SYNTAX OBJECT IDENTIFIER MAX-ACCESS read-only ::= { aRoot 1 }\n"
        "AType ::= TEXTUAL-CONVENTION SYNTAX INTEGER\n"
        "aEntry OBJECT-TYPE SYNTAX AEntry INDEX { aIndex } ::= { aTable 1 }\n"
        "AEntry ::= SEQUENCE { aIndex INTEGER, aOid OBJECT IDENTIFIER }\n"
        "aTrap NOTIFICATION-TYPE OBJECTS { aValue } ::= { aRoot 0 1 }\n"
        "aGroup NOTIFICATION-GROUP NOTIFICATIONS { aTrap } ::= { aRoot 2 }\nEND")
        << QByteArrayList{"aMib", "aRoot", "aValue", "aEntry", "aTrap", "aGroup"};
    QTest::newRow("SMIv1 trap") << QByteArray(
        "B-MIB DEFINITIONS ::= BEGIN\nIMPORTS TRAP-TYPE FROM RFC-1215;\n"
        "bTrap TRAP-TYPE ENTERPRISE b VARIABLES { x } ::= 3\nEND")
        << QByteArrayList{"bTrap"};
    QTest::newRow("SMIng nodes") << QByteArray(
        "module C-MIB {\n  import D-MIB (x);\n  node cRoot { oid x.1; };\n"
        "  scalar cValue { oid cRoot.1; type Integer32; };\n};")
        << QByteArrayList{"cRoot", "cValue"};
    // clang-format on
}

void TestMibFileHeader::definitions()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArrayList, names);
    QCOMPARE(MibFileHeader::Parse(text).definitions, names);
}

void TestMibFileHeader::linearWork_data()
{
    QTest::addColumn<QByteArray>("kind");
    QTest::newRow("imports") << QByteArray("imports");
    QTest::newRow("own modules") << QByteArray("modules");
}

void TestMibFileHeader::linearWork()
{
    QFETCH(QByteArray, kind);
    // The work per name stays the same from 2,000 to 64,000 names: no name is compared
    // with every name seen before.
    qint64 small = 0;
    qint64 large = 0;
    const MibFileHeader few = MibFileHeader::Parse(Names(kind, 2000), &small);
    const MibFileHeader many = MibFileHeader::Parse(Names(kind, 64000), &large);
    QCOMPARE(kind == "imports" ? few.imports.size() : few.modules.size(), 2000);
    QCOMPARE(kind == "imports" ? many.imports.size() : many.modules.size(), 64000);
    if (kind == "modules")
        QVERIFY(many.imports.isEmpty());
    QVERIFY2(large <= small * 32 * 5 / 4,
             qPrintable(QStringLiteral("%1 steps for 2,000 names, %2 for 64,000").arg(small).arg(large)));
}

void TestMibFileHeader::linearTime_data()
{
    linearWork_data();
}

// The same seen from outside the parser: ten times the names take about ten times the
// processor time, where comparing each name with every one before would take a hundred.
// Only this thread's processor time counts, so other work on the machine does not; what
// it still adds (caches, interrupts) only lengthens a try, and the least of three tries,
// taken in turns, stays near the parse's own cost.
void TestMibFileHeader::linearTime()
{
    QFETCH(QByteArray, kind);
    const QByteArray few = Names(kind, 3000);
    const QByteArray many = Names(kind, 30000);
    qint64 small = std::numeric_limits<qint64>::max();
    qint64 large = std::numeric_limits<qint64>::max();
    qsizetype found = 0;
    for (int round = 0; round < 3; ++round) {
        small = std::min(small, ParseTime(few, &found));
        QCOMPARE(found, 3000);
        large = std::min(large, ParseTime(many, &found));
        QCOMPARE(found, 30000);
    }
    QVERIFY(small > 0);
    // Measured in the sanitizer build: about 11 times for this parser, about 50 for one that
    // looks names up in a list.
    QVERIFY2(large <= 25 * small,
             qPrintable(QStringLiteral("%1 us for 3,000 names, %2 us for 30,000").arg(small / 1000).arg(large / 1000)));
}

QTEST_GUILESS_MAIN(TestMibFileHeader)
#include "tst_mibfileheader.moc"
