#include "MibFileHeader.h"

#include <QtTest>

class TestMibFileHeader : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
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

QTEST_GUILESS_MAIN(TestMibFileHeader)
#include "tst_mibfileheader.moc"
