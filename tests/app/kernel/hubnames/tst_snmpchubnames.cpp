/*
 * Checks how a text of id and bit file pairs becomes table rows, how rows are written back as
 * text, and how the table behaves as a Qt item model. The environment is pointed at a scratch
 * program folder once, and its hubview folder is wiped before each test and data row. A table
 * therefore starts empty unless the test has written a hubnames.txt first, which must happen
 * before the table is constructed or loaded again. Rows are compared as two parallel lists, one of
 * ids and one of bit files.
 */
#include "CSNMPcHubnames.h"
#include "TestPaths.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QtTest>

#include <sys/resource.h>

#include <csignal>

// Qt Test finds the private slots through the meta-object and calls them in the order declared. A
// slot ending in _data feeds the slot of the same name, and initTestCase and init are recognised
// by name, so a renamed slot changes what is run.
class TestSNMPcHubnames : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void load_data();
    void load();
    void missingFile();
    void loadReturnsToDefaultFolder();
    void roundTrip_data();
    void roundTrip();
    void toText();
    void rowOperations_data();
    void rowOperations();
    void accessors();
    void modelInterface();
    void setData();
    void modifiedFlag();
    void writeTextDiskFull();

private:
    // Needs m_program to be set by initTestCase; with an empty m_program this would name a folder
    // at the file system root.
    QString HubviewFolder() const { return m_program + QStringLiteral("/hubview"); }
    void WriteHubnames(const QByteArray& bytes) const;
    static QStringList Ids(CSNMPcHubnames& table);
    static QStringList BitFiles(CSNMPcHubnames& table);

    // Scratch folder that QUAXEL_PROGRAM_DIR names. It stays for the whole run; only its hubview
    // subfolder is removed between tests.
    QString m_program;
};

// The variable has to be set before the first table is constructed, because the constructor
// already reads from the folder it names.
void TestSNMPcHubnames::initTestCase()
{
    m_program = TestPaths::Scratch() + QStringLiteral("/program");
    QVERIFY(QDir().mkpath(m_program));
    qputenv("QUAXEL_PROGRAM_DIR", m_program.toLocal8Bit());
}

// Runs before each data row too, so a hubnames.txt from one case cannot fill the table of the
// next. It also clears away the folder that missingFile creates under that name.
void TestSNMPcHubnames::init()
{
    QDir(HubviewFolder()).removeRecursively();
}

// QVERIFY and QCOMPARE return from this helper only: a failure is recorded, but the calling test
// goes on. Truncate lets a shorter file fully replace a longer one within one test.
void TestSNMPcHubnames::WriteHubnames(const QByteArray& bytes) const
{
    QVERIFY(QDir().mkpath(HubviewFolder()));
    QFile file(HubviewFolder() + QStringLiteral("/hubnames.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The QFile destructor closes and flushes the file on return, so the bytes are there when the
    // caller constructs or loads a table.
    QCOMPARE(file.write(bytes), bytes.size());
}

// An empty id is kept as an empty string, so the list is as long as the table and its positions
// are row numbers.
QStringList TestSNMPcHubnames::Ids(CSNMPcHubnames& table)
{
    QStringList ids;
    for (int row = 0; row < table.GetCount(); ++row)
        ids << table.GetId(row);
    return ids;
}

QStringList TestSNMPcHubnames::BitFiles(CSNMPcHubnames& table)
{
    QStringList files;
    for (int row = 0; row < table.GetCount(); ++row)
        files << table.GetBitFile(row);
    return files;
}

// Each file is given with LF line ends; the test also reads its CR LF twin.
void TestSNMPcHubnames::load_data()
{
    // clang-format off
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<QStringList>("bitFiles");

    // Lines of zero length give no row: the two between the entries vanish and two rows remain.
    QTest::newRow("entries with empty lines between")
        << QByteArray("1.3.6.1.4.1.9.1.1 cisco.bit\n\n\n1.3.6.1.4.1.11.2 hp.hub\n")
        << QStringList{"1.3.6.1.4.1.9.1.1", "1.3.6.1.4.1.11.2"} << QStringList{"cisco.bit", "hp.hub"};
    QTest::newRow("only empty lines") << QByteArray("\n\n\n") << QStringList() << QStringList();
    QTest::newRow("empty file") << QByteArray() << QStringList() << QStringList();
    // Unlike a zero-length line, a line of blanks counts as a row with both fields empty, so three
    // lines give three rows.
    QTest::newRow("blank-only line gives an empty row")
        << QByteArray("1.3 a.bit\n   \t \n1.4 b.bit\n")
        << QStringList{"1.3", "", "1.4"} << QStringList{"a.bit", "", "b.bit"};
    // Blanks before the id and after the file are dropped, and a mixed run of blanks and tabs
    // counts as one separator.
    QTest::newRow("tab and runs of white space separate")
        << QByteArray("1.3.6.1.4.1.9\tcisco.bit\n  1.3.6.1.4.1.11 \t \t hp.hub  \t\n")
        << QStringList{"1.3.6.1.4.1.9", "1.3.6.1.4.1.11"} << QStringList{"cisco.bit", "hp.hub"};
    // An opening quote carries the id past its blanks up to the closing quote. Both quotes stay in
    // the id, so it can be written back and parsed the same way.
    QTest::newRow("quoted id with blanks")
        << QByteArray("\"1.3.6.1.4.1.43.1.8.* any model\"   3com.bit\n")
        << QStringList{"\"1.3.6.1.4.1.43.1.8.* any model\""} << QStringList{"3com.bit"};
    QTest::newRow("quoted id without file")
        << QByteArray("\"1.3.6 x\"\n") << QStringList{"\"1.3.6 x\""} << QStringList{""};
    // With no closing quote no blank can act as a separator, so even the run of three blanks stays
    // inside the id.
    QTest::newRow("unclosed quote is all id")
        << QByteArray("\"1.3.6.1.4.1.43 any   3com.bit\n")
        << QStringList{"\"1.3.6.1.4.1.43 any   3com.bit"} << QStringList{""};
    // The parser gives the mark no meaning of its own. In the second line the blank after it
    // separates as usual, which leaves "--" as the id and spaced.bit as the file.
    QTest::newRow("disabled row keeps its mark")
        << QByteArray("--1.3.6.1.4.1.9.1.1 cisco.bit\n-- spaced.bit\n")
        << QStringList{"--1.3.6.1.4.1.9.1.1", "--"} << QStringList{"cisco.bit", "spaced.bit"};
    QTest::newRow("id only") << QByteArray("1.3.6.1\n") << QStringList{"1.3.6.1"} << QStringList{""};
    QTest::newRow("only the first separator splits")
        << QByteArray("1.3.6 dir name/a b.bit  tail\n")
        << QStringList{"1.3.6"} << QStringList{"dir name/a b.bit  tail"};
    QTest::newRow("no final line end")
        << QByteArray("1.3 a.bit\n1.4 b.bit") << QStringList{"1.3", "1.4"} << QStringList{"a.bit", "b.bit"};
    // Each of the six high bytes is one Cyrillic letter, as in Windows-1251; read as UTF-8 they
    // would not give this name. The dot also ends the last hex escape, which would otherwise take
    // in a following hex digit such as b.
    QTest::newRow("8-bit text")
        << QByteArray("1.3.6 \xcf\xf0\xe8\xec\xe5\xf0.bit\n") << QStringList{"1.3.6"}
        << QStringList{QStringLiteral("Пример.bit")};
    // clang-format on
}

void TestSNMPcHubnames::load()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, ids);
    QFETCH(QStringList, bitFiles);

    // replace() changes an array in place, so it works on a copy and the LF form stays intact. In
    // the second pass a carriage return left at the end of a bit file would fail the comparison.
    for (const QByteArray& bytes : {file, QByteArray(file).replace("\n", "\r\n")}) {
        WriteHubnames(bytes);
        CSNMPcHubnames table;
        QCOMPARE(Ids(table), ids);
        QCOMPARE(BitFiles(table), bitFiles);
        QCOMPARE(table.GetFolder(), HubviewFolder());
        // Rows read by the constructor are the stored state, not a change to it.
        QVERIFY(!table.IsModified());
    }
}

void TestSNMPcHubnames::missingFile()
{
    CSNMPcHubnames table;
    QCOMPARE(table.GetCount(), 0);
    QCOMPARE(table.GetFolder(), HubviewFolder());

    // A hubnames.txt that is no readable file is skipped the same way.
    QVERIFY(QDir().mkpath(HubviewFolder() + QStringLiteral("/hubnames.txt")));
    // The path now names a folder, which cannot be opened as a file, so Load has to end with no
    // rows just as for a missing file.
    table.Load();
    QCOMPARE(table.GetCount(), 0);
}

void TestSNMPcHubnames::loadReturnsToDefaultFolder()
{
    WriteHubnames("1.3 a.bit\n");
    CSNMPcHubnames table;
    // SetFolder only stores the path: the folder need not exist, nothing is read from it, and the
    // row read at construction stays.
    table.SetFolder(QStringLiteral("/elsewhere/views"));
    QCOMPARE(table.GetFolder(), QStringLiteral("/elsewhere/views"));
    QCOMPARE(table.GetCount(), 1);

    WriteHubnames("1.4 b.bit\n1.5 c.bit\n");
    // Load replaces the rows instead of adding to them, so one old row and two in the file give
    // two, and it drops the folder set above.
    table.Load();
    QCOMPARE(table.GetFolder(), HubviewFolder());
    QCOMPARE(Ids(table), (QStringList{"1.4", "1.5"}));

    table.Reset();
    QCOMPARE(table.GetCount(), 0);
    QCOMPARE(table.GetFolder(), HubviewFolder());
}

void TestSNMPcHubnames::roundTrip_data()
{
    QTest::addColumn<QString>("text");
    // The tab comes back as eight spaces, so the written text differs from the input while the
    // rows are equal.
    QTest::newRow("plain") << QStringLiteral("1.3.6.1.4.1.9 cisco.bit\n1.3.6.1.4.1.11\thp.hub\n");
    // The unclosed id is written with the separator after it although it has no file. Parse must
    // drop those trailing blanks, or the id would grow with each save.
    QTest::newRow("quoted and disabled") << QStringLiteral("\"1.3 a b\" x.bit\n--1.4 y.bit\n\"open 1.5 z\n");
    // Three rows, the first and last empty. They survive because an empty row is written as eight
    // spaces; a zero-length line would be skipped on reading.
    QTest::newRow("empty rows") << QStringLiteral("  \n1.3\n\t\n");
    QTest::newRow("file name with inner blanks") << QStringLiteral("1.3 my views/a b.bit\n");
    QTest::newRow("empty") << QString();
}

// Compares rows and not text, since writing evens out the separators. The text goes into a second
// table, so rows left over from the first cannot hide a loss.
void TestSNMPcHubnames::roundTrip()
{
    QFETCH(QString, text);
    CSNMPcHubnames table;
    table.Parse(text);
    const QStringList ids = Ids(table);
    const QStringList bitFiles = BitFiles(table);

    CSNMPcHubnames copy;
    copy.Parse(table.ToText());
    QCOMPARE(Ids(copy), ids);
    QCOMPARE(BitFiles(copy), bitFiles);
}

void TestSNMPcHubnames::toText()
{
    CSNMPcHubnames table;
    QCOMPARE(table.ToText(), QString());
    table.AddEntry(QStringLiteral("1.3.6.1"), QStringLiteral("a.bit"));
    table.AddEntry(QStringLiteral("\"1.4 x\""), QString());
    table.AddEntry(QString(), QString());
    // The separator is a fixed eight spaces, not padding to a column, and it is written even when
    // the file or both fields are empty.
    QCOMPARE(table.ToText(), QStringLiteral("1.3.6.1        a.bit\n\"1.4 x\"        \n        \n"));
}

// changedRow is the row the model must report in its signal, which can differ from the row asked
// for; -1 means that no signal may come.
void TestSNMPcHubnames::rowOperations_data()
{
    // clang-format off
    QTest::addColumn<int>("initialRows");
    QTest::addColumn<bool>("insert");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("result");
    QTest::addColumn<int>("changedRow");
    QTest::addColumn<QStringList>("ids");

    QTest::newRow("insert into empty table") << 0 << true << 0 << true << 0 << QStringList{""};
    QTest::newRow("insert past end of empty table") << 0 << true << 4 << true << 0 << QStringList{""};
    QTest::newRow("insert at first row") << 3 << true << 0 << true << 0 << QStringList{"", "a", "b", "c"};
    QTest::newRow("insert in the middle") << 3 << true << 1 << true << 1 << QStringList{"a", "", "b", "c"};
    // The position is limited to the last row, not to the count: with three rows, 3 and 5 both
    // become 2 and the new row lands before c. Only in an empty table does the new row end up
    // last; AddEntry is the way to append.
    QTest::newRow("insert at count goes before last") << 3 << true << 3 << true << 2
                                                      << QStringList{"a", "b", "", "c"};
    QTest::newRow("insert past end goes before last") << 3 << true << 5 << true << 2
                                                      << QStringList{"a", "b", "", "c"};
    QTest::newRow("insert at negative row goes first") << 3 << true << -2 << true << 0
                                                       << QStringList{"", "a", "b", "c"};
    QTest::newRow("remove first") << 3 << false << 0 << true << 0 << QStringList{"b", "c"};
    QTest::newRow("remove middle") << 3 << false << 1 << true << 1 << QStringList{"a", "c"};
    // Removal is limited at the upper end only: 7 becomes 2, while -1 is refused, so a "no row"
    // index deletes nothing.
    QTest::newRow("remove past end removes last") << 3 << false << 7 << true << 2 << QStringList{"a", "b"};
    QTest::newRow("remove from empty table") << 0 << false << 0 << false << -1 << QStringList();
    QTest::newRow("remove negative row") << 3 << false << -1 << false << -1 << QStringList{"a", "b", "c"};
    // clang-format on
}

void TestSNMPcHubnames::rowOperations()
{
    QFETCH(int, initialRows);
    QFETCH(bool, insert);
    QFETCH(int, row);
    QFETCH(bool, result);
    QFETCH(int, changedRow);
    QFETCH(QStringList, ids);

    CSNMPcHubnames table;
    const QStringList initial{"a", "b", "c"};
    for (int i = 0; i < initialRows; ++i)
        table.AddEntry(initial[i], initial[i] + QStringLiteral(".bit"));
    // Addresses of the entries before the change, where entries[i] belongs to initial[i].
    QList<void*> entries;
    for (int i = 0; i < initialRows; ++i)
        entries << table.index(i, 0).internalPointer();

    // Attached once the starting rows are in; it checks the model's signals and indexes during the
    // one operation under test.
    QAbstractItemModelTester tester(&table, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy inserted(&table, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&table, &QAbstractItemModel::rowsRemoved);

    QCOMPARE(insert ? table.InsertRow(row, QModelIndex()) : table.RemoveRow(row, QModelIndex()), result);
    QCOMPARE(Ids(table), ids);
    // Row operations leave the flag alone; whoever calls them has to set it.
    QVERIFY(!table.IsModified());

    QSignalSpy& spy = insert ? inserted : removed;
    QCOMPARE(spy.count(), changedRow < 0 ? 0 : 1);
    if (changedRow >= 0) {
        // Arguments 1 and 2 of both signals are the first and last row, equal here because one row
        // changes at a time.
        QCOMPARE(spy.first().at(1).toInt(), changedRow);
        QCOMPARE(spy.first().at(2).toInt(), changedRow);
    }
    // The rows that stay keep their entries where they were.
    for (int i = 0; i < table.GetCount(); ++i) {
        // The inserted row has an empty id, which gives -1 and is passed over. After removing row
        // 1, c stands in row 1 but is found at 2, so its pointer is compared with entries[2].
        const qsizetype before = initial.indexOf(table.GetId(i));
        if (before >= 0)
            QCOMPARE(table.index(i, 0).internalPointer(), entries[before]);
    }
}

void TestSNMPcHubnames::accessors()
{
    CSNMPcHubnames table;
    table.AddEntry(QStringLiteral("1.3"), QStringLiteral("a.bit"));
    QCOMPARE(table.GetCount(), 1);
    QCOMPARE(table.GetId(0), QStringLiteral("1.3"));
    QCOMPARE(table.GetBitFile(0), QStringLiteral("a.bit"));
    // With one row, -1 and 1 are the nearest rows outside the range; they give empty strings, not
    // a fault.
    for (int row : {-1, 1, 100}) {
        QCOMPARE(table.GetId(row), QString());
        QCOMPARE(table.GetBitFile(row), QString());
    }
}

void TestSNMPcHubnames::modelInterface()
{
    CSNMPcHubnames table;
    // Attached before Parse, so the signals sent while the rows are replaced are checked as well.
    QAbstractItemModelTester tester(&table, QAbstractItemModelTester::FailureReportingMode::QtTest);
    table.Parse(QStringLiteral("1.3 a.bit\n1.4 b.bit\n"));

    QCOMPARE(table.rowCount(), 2);
    QCOMPARE(table.rowCount(table.index(0, 0)), 0);
    QCOMPARE(table.columnCount(), 2);
    QVERIFY(!table.index(0, 2).isValid());
    QVERIFY(!table.index(2, 0).isValid());
    QVERIFY(!table.index(-1, 0).isValid());
    QVERIFY(!table.index(0, 0, table.index(0, 0)).isValid());
    QVERIFY(!table.parent(table.index(1, 1)).isValid());

    const QModelIndex bitFile = table.index(1, 1);
    // An index carries a pointer to the row's entry, shared by both columns; only the column
    // number tells the fields apart.
    const auto* entry = static_cast<const HubnameEntry*>(bitFile.internalPointer());
    QVERIFY(entry);
    QCOMPARE(entry->Id, QStringLiteral("1.4"));
    QCOMPARE(table.index(1, 0).internalPointer(), bitFile.internalPointer());

    QCOMPARE(table.data(table.index(0, 0)), QVariant(QStringLiteral("1.3")));
    QCOMPARE(table.data(bitFile), QVariant(QStringLiteral("b.bit")));
    // data() has no value for the edit role, although setData() accepts that role, so an editor
    // cannot be filled from it.
    QVERIFY(!table.data(bitFile, Qt::EditRole).isValid());
    QVERIFY(!table.data(QModelIndex()).isValid());

    QCOMPARE(table.headerData(0, Qt::Horizontal), QVariant(QStringLiteral("Идентификаторы")));
    QCOMPARE(table.headerData(1, Qt::Horizontal), QVariant(QStringLiteral("bit-файлы")));
    QVERIFY(!table.headerData(2, Qt::Horizontal).isValid());
    QVERIFY(!table.headerData(0, Qt::Vertical).isValid());
    QVERIFY(!table.headerData(0, Qt::Horizontal, Qt::ToolTipRole).isValid());

    // In Qt::ItemFlag values 51 is 1 + 2 + 16 + 32: selectable, editable, user checkable and
    // enabled.
    QCOMPARE(int(table.flags(bitFile)), 51);
    QCOMPARE(int(table.flags(QModelIndex())), 0);
}

void TestSNMPcHubnames::setData()
{
    CSNMPcHubnames table;
    table.AddEntry(QStringLiteral("1.3"), QStringLiteral("a.bit"));
    QSignalSpy changed(&table, &QAbstractItemModel::dataChanged);

    // The file is set before the id, so the first recorded signal must name column 1.
    QVERIFY(table.setData(table.index(0, 1), QStringLiteral("b.bit"), Qt::EditRole));
    QVERIFY(table.setData(table.index(0, 0), QStringLiteral("--1.3"), Qt::EditRole));
    QCOMPARE(table.GetBitFile(0), QStringLiteral("b.bit"));
    QCOMPARE(table.GetId(0), QStringLiteral("--1.3"));
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.at(0).at(0).value<QModelIndex>(), table.index(0, 1));

    // A refused call returns false, leaves the text and sends no signal, which the unchanged count
    // of 2 confirms.
    QVERIFY(!table.setData(table.index(0, 0), QStringLiteral("x"), Qt::DisplayRole));
    QVERIFY(!table.setData(QModelIndex(), QStringLiteral("x"), Qt::EditRole));
    QCOMPARE(table.GetId(0), QStringLiteral("--1.3"));
    QCOMPARE(changed.count(), 2);
    QVERIFY(!table.IsModified());
}

// Only SetModified raises the flag and only ClearModified lowers it here: new rows and a new
// folder do not raise it, and Reset does not lower it.
void TestSNMPcHubnames::modifiedFlag()
{
    CSNMPcHubnames table;
    QVERIFY(!table.IsModified());
    table.AddEntry(QStringLiteral("1.3"), QString());
    table.Parse(QStringLiteral("1.4 x.bit\n"));
    table.SetFolder(QStringLiteral("/x"));
    QVERIFY(!table.IsModified());
    table.SetModified();
    QVERIFY(table.IsModified());
    table.Reset();
    QVERIFY(table.IsModified());
    table.ClearModified();
    QVERIFY(!table.IsModified());
}

// A disk that fills up during a save leaves the previous file as it was.
void TestSNMPcHubnames::writeTextDiskFull()
{
    const QString path = TestPaths::Scratch() + QStringLiteral("/full.txt");
    QVERIFY(CSNMPcHubnames::WriteText(path, QStringLiteral("1;hub;hub.bmp\n")));
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QByteArray before = saved.readAll();
    saved.close();

    rlimit previous{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &previous), 0);
    // Writing past the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets
    // the write fail with an error instead.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = previous;
    // Only the soft limit is lowered, so the old value can be put back without extra rights. The
    // 4096 characters cannot fit into 1024 bytes.
    small.rlim_cur = 1024;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = CSNMPcHubnames::WriteText(path, QString(4096, QLatin1Char('x')));
    // Limit and handler are restored before any check, because a failing check returns at once and
    // would leave them in force for the rest of the run.
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, oldHandler);

    QVERIFY(!written);
    // Opened again by path, so a file put in place of the old one would be noticed.
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), before);
}

// Item models belong to QtCore, so no GUI application is needed. The moc include below is required
// because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestSNMPcHubnames)
#include "tst_snmpchubnames.moc"
