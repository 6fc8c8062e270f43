/*
 * Checks the three export formats and the splitting of a tab-separated line, calling
 * CApparatureExport without any dialog or device. The first argument of Content() picks the
 * format: 0 is text in padded columns, 1 is CSV and 2 is HTML. Text and CSV are compared byte for
 * byte with what the data functions expect, so padding and line ends count. HTML is loaded into a
 * QTextDocument instead and checked by its title, table, texts and formatting, which leaves the
 * markup free to change.
 */
#include "CApparatureExport.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QtTest>

using Rows = QList<CApparatureExport::Row>;
// Lets QTest store the list of rows in a data column and QFETCH read it back.
Q_DECLARE_METATYPE(Rows)

class TestMorvaskExport : public QObject
{
    Q_OBJECT
private slots:
    void text_data();
    void text();
    void csv_data();
    void csv();
    void splitLine_data();
    void splitLine();
    void html_data();
    void html();
};

void TestMorvaskExport::text_data()
{
    // clang-format off
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QByteArray>("expected");
    // With no rows the headers alone set the widths: 3, 4 and 5, which with two separating spaces
    // make 14, the length of the blank last line. The title ends in CR LF, the other lines in LF,
    // and the last line has no line end.
    QTest::newRow("empty model") << Rows() << QByteArray("sw (10.0.0.1)\r\n"
                                                         "OID Name Value\n"
                                                         "--- ---- -----\n"
                                                         "              ");
    // Each column is as wide as its longest cell, here 17, 24 and 12, so shorter cells and the
    // headers are padded to that and the last line has 17 + 1 + 24 + 1 + 12 = 55 spaces.
    QTest::newRow("long OID") << Rows{{"1.3.6.1.2.1.1.4.0", "SNMPv2-MIB::sysContact.0", "ops"}, {"1.3", "x", "longer value"}}
                              << QByteArray("sw (10.0.0.1)\r\n"
                                            "OID               Name                     Value       \n"
                                            "----------------- ------------------------ ------------\n"
                                            "1.3.6.1.2.1.1.4.0 SNMPv2-MIB::sysContact.0 ops         \n"
                                            "1.3               x                        longer value\n"
                                            "                                                       ");
    QTest::newRow("value with a line feed") << Rows{{"1.1", "n", "ab\ncd"}}
                                            << QByteArray("sw (10.0.0.1)\r\n"
                                                          "OID Name Value\n"
                                                          "--- ---- -----\n"
                                                          "1.1 n    ab   \n"
                                                          "              \n"
                                                          "              ");
    // clang-format on
}

void TestMorvaskExport::text()
{
    QFETCH(Rows, rows);
    QFETCH(QByteArray, expected);
    QCOMPARE(CApparatureExport::Content(0, QStringLiteral("sw (10.0.0.1)"), rows), expected);
}

void TestMorvaskExport::csv_data()
{
    // clang-format off
    QTest::addColumn<QString>("title");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QByteArray>("expected");
    // RFC 4180: every line ends in CR LF; a field with a comma, a quote or a line break is
    // quoted and its quotes doubled; other fields are written as they are.
    QTest::newRow("empty model") << "sw (10.0.0.1)" << Rows() << QByteArray("sw (10.0.0.1)\r\nOID,Name,Value\r\n\r\n");
    // An empty value still keeps its separator, so the second row ends in a comma before CR LF.
    QTest::newRow("plain fields") << "sw (10.0.0.1)" << Rows{{"1.1", "n", "a b"}, {"1.2", "m", ""}}
                                  << QByteArray("sw (10.0.0.1)\r\nOID,Name,Value\r\n\r\n1.1,n,a b\r\n1.2,m,\r\n");
    QTest::newRow("comma") << "sw (10.0.0.1)" << Rows{{"1.1", "n", "a,b"}}
                           << QByteArray("sw (10.0.0.1)\r\nOID,Name,Value\r\n\r\n1.1,n,\"a,b\"\r\n");
    // The value say "hi" has both quotes doubled and is then wrapped in quotes, which puts three
    // quotes in a row at its end.
    QTest::newRow("quotes") << "sw (10.0.0.1)" << Rows{{"1.1", "n", "say \"hi\""}}
                            << QByteArray("sw (10.0.0.1)\r\nOID,Name,Value\r\n\r\n1.1,n,\"say \"\"hi\"\"\"\r\n");
    // Line breaks inside a value are kept as they are, LF or CR LF; only the end of a record is
    // always CR LF.
    QTest::newRow("line feed and CR LF") << "sw (10.0.0.1)" << Rows{{"1.2", "m", "c\nd"}, {"1.3", "k", "e\r\nf"}}
                                         << QByteArray("sw (10.0.0.1)\r\nOID,Name,Value\r\n\r\n1.2,m,\"c\nd\"\r\n"
                                                       "1.3,k,\"e\r\nf\"\r\n");
    // A CR without LF is enough to have the field quoted.
    QTest::newRow("lone CR") << "sw (10.0.0.1)" << Rows{{"1.4", "j", "g\rh"}}
                             << QByteArray("sw (10.0.0.1)\r\nOID,Name,Value\r\n\r\n1.4,j,\"g\rh\"\r\n");
    // The title follows the same quoting rule as the cells, so its comma doesn't split it into two
    // fields.
    QTest::newRow("title with a comma") << "core, rack 2 (10.0.0.1)" << Rows()
                                        << QByteArray("\"core, rack 2 (10.0.0.1)\"\r\nOID,Name,Value\r\n\r\n");
    // Content() is expected to return text in the local 8-bit encoding, so the expected bytes are
    // converted at run time rather than written out. The comma also makes this value quoted.
    QTest::newRow("Russian value") << "sw (10.0.0.1)" << Rows{{"1.1", "n", "Порт, 1"}}
                                   << QByteArray("sw (10.0.0.1)\r\nOID,Name,Value\r\n\r\n1.1,n,\"") + QString("Порт, 1").toLocal8Bit() + "\"\r\n";
    // clang-format on
}

void TestMorvaskExport::csv()
{
    QFETCH(QString, title);
    QFETCH(Rows, rows);
    QFETCH(QByteArray, expected);
    QCOMPARE(CApparatureExport::Content(1, title, rows), expected);
}

void TestMorvaskExport::splitLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("parts");
    // A part is taken only when a tab ends it, so a line without tabs gives three empty parts.
    QTest::newRow("no tab") << "abc" << QStringList{"", "", ""};
    // Only the first part is ended by a tab; the b after it is not returned.
    QTest::newRow("one tab") << "a\tb" << QStringList{"a", "", ""};
    QTest::newRow("two tabs") << "a\tb\tc" << QStringList{"a", "b", "c"};
    // The third part is everything after the second tab, further tabs included.
    QTest::newRow("third keeps tabs") << "a\tb\tc\td" << QStringList{"a", "b", "c\td"};
}

void TestMorvaskExport::splitLine()
{
    QFETCH(QString, line);
    QFETCH(QStringList, parts);
    // Non-empty starting values show that SplitLine() overwrites all three outputs, even those for
    // which the line has no part.
    QString first = "x", second = "y", third = "z";
    CApparatureExport::SplitLine(line, first, second, third);
    // The extra parentheses keep the preprocessor from taking the commas in the braces as macro
    // argument separators.
    QCOMPARE((QStringList{first, second, third}), parts);
}

void TestMorvaskExport::html_data()
{
    QTest::addColumn<Rows>("rows");
    QTest::newRow("header only") << Rows();
    QTest::newRow("three rows") << Rows{{"1.1", "a", "x"}, {"1.2", "b", "y"}, {"1.3", "c", "z"}};
}

void TestMorvaskExport::html()
{
    QFETCH(Rows, rows);
    QTextDocument document;
    // Decoded with the same local encoding that the CSV rows expect of Content(), or the Russian
    // headers would not match.
    document.setHtml(QString::fromLocal8Bit(CApparatureExport::Content(2, QStringLiteral("sw (10.0.0.1)"), rows)));
    QCOMPARE(document.begin().text(), QStringLiteral("sw (10.0.0.1)"));
    QTextTable* table = nullptr;
    for (QTextFrame* frame : document.rootFrame()->childFrames()) {
        // Stops at the first table among the root's child frames. If there is none, table ends up
        // null, so the check after the loop must come before any use of it.
        if ((table = qobject_cast<QTextTable*>(frame)))
            break;
    }
    QVERIFY(table);
    QCOMPARE(table->columns(), 3);
    QCOMPARE(table->rows(), int(rows.size()) + 1);
    // The HTML headers are expected in Russian, while the text and CSV formats are expected to
    // have Name and Value.
    const QStringList headers{"OID", "Имя", "Значение"};
    for (int c = 0; c < 3; ++c) {
        const QTextBlock block = table->cellAt(0, c).firstCursorPosition().block();
        QCOMPARE(block.text(), headers[c]);
        // Colour and alignment are read from the paragraph inside the cell, not from the cell's
        // own format.
        QCOMPARE(block.blockFormat().background().color(), QColor("#80ff80"));
        // The mask drops the vertical flags, so only the horizontal alignment is compared.
        QCOMPARE(block.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    }
    for (int r = 0; r < rows.size(); ++r) {
        const QStringList texts{rows[r].oid, rows[r].name, rows[r].value};
        for (int c = 0; c < 3; ++c) {
            // Table row 0 is the header, so data row r is in table row r + 1.
            const QTextBlock block = table->cellAt(r + 1, c).firstCursorPosition().block();
            QCOMPARE(block.text(), texts[c]);
            const QBrush background = block.blockFormat().background();
            // Shading alternates from the first data row: of three rows, 1.1 and 1.3 are grey, and
            // 1.2 must have no background at all, not merely a white one.
            if (r % 2 == 0)
                QCOMPARE(background.color(), QColor("#e0e0e0"));
            else
                QCOMPARE(background.style(), Qt::NoBrush);
        }
    }
}

QTEST_MAIN(TestMorvaskExport)
#include "tst_morvaskexport.moc"
