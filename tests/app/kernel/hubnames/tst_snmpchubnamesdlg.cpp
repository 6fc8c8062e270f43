/*
 * Drives the hubnames dialog through its own widgets: buttons are clicked, cells are edited
 * through the delegate, and the outcome is read from the table behind the view. Each test and data
 * row gets a new kernel, a table with the rows a, b and c, and a dialog on top of them. File
 * choosers are modal, so the answer must be registered before the click that opens one. The
 * modified flag is checked beside the rows because the table's own editing calls do not raise it.
 */
#include "CSNMPcHubnames.h"
#include "CSNMPcHubnamesDelegate.h"
#include "CSNMPcHubnamesDlg.h"
#include "FakeKernel.h"
#include "ModalBoxAnswerer.h"
#include "TestPaths.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QtTest>

class TestSNMPcHubnamesDlg : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void form();
    void disableEnable_data();
    void disableEnable();
    void addLine_data();
    void addLine();
    void deleteLine_data();
    void deleteLine();
    void cellEditing_data();
    void cellEditing();
    void importTable_data();
    void importTable();
    void importCancelled();
    void exportTable_data();
    void exportTable();
    void exportFailure();
    void selectHubviewPath();

private:
    // The next file or folder chooser picks `path`, or is cancelled when it is empty.
    void ChooseInNextFileDialog(const QString& path);
    void Select(int row, int column);
    QStringList Ids() const;

    // These four objects are made in init and deleted in cleanup; the test class owns them, and
    // none outlives a data row.
    FakeKernel* m_kernel = nullptr;
    CSNMPcHubnames* m_table = nullptr;
    CSNMPcHubnamesDlg* m_dialog = nullptr;
    ModalBoxAnswerer* m_answerer = nullptr;
    // Folder for files that are imported, exported or chosen. It is kept between tests, so each
    // test overwrites or removes the file it uses.
    QString m_files;
};

void TestSNMPcHubnamesDlg::initTestCase()
{
    const QString program = TestPaths::Scratch() + QStringLiteral("/program");
    m_files = TestPaths::Scratch() + QStringLiteral("/files");
    QVERIFY(QDir().mkpath(program));
    QVERIFY(QDir().mkpath(m_files));
    qputenv("QUAXEL_PROGRAM_DIR", program.toLocal8Bit());
}

// The dialog is given only the kernel, so the kernel must point to the table before the dialog is
// built. Parse replaces whatever the table constructor may have read and leaves the modified flag
// clear.
void TestSNMPcHubnamesDlg::init()
{
    m_kernel = new FakeKernel;
    m_table = new CSNMPcHubnames;
    m_kernel->hubnames = m_table;
    m_table->Parse(QStringLiteral("a a.bit\nb b.bit\nc c.bit\n"));
    m_dialog = new CSNMPcHubnamesDlg(m_kernel, nullptr);
    m_answerer = new ModalBoxAnswerer;
}

// Reverse order of creation: the dialog goes before the table its view shows, and the table before
// the kernel that points to it. Qt Test calls this after a failed test too.
void TestSNMPcHubnamesDlg::cleanup()
{
    delete m_answerer;
    delete m_dialog;
    delete m_table;
    delete m_kernel;
}

// Only registers a handler and returns. The path is captured by value because the handler runs
// later, once a dialog has opened.
void TestSNMPcHubnamesDlg::ChooseInNextFileDialog(const QString& path)
{
    m_answerer->HandleNextDialog([path](QWidget* widget) {
        auto* chooser = qobject_cast<QFileDialog*>(widget);
        auto* nameEdit = widget->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        // "fileNameEdit" is the name field of Qt's own chooser, which a native one lacks. Any
        // other dialog is closed, so the test fails in its checks and does not hang in a modal
        // loop.
        if (!chooser || !nameEdit || path.isEmpty()) {
            widget->close();
            return;
        }
        // Typed like an operator would: selectFile() races the chooser's folder scan.
        nameEdit->setText(path);
        // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so the
        // chooser's own version still runs.
        static_cast<QDialog*>(chooser)->accept();
        // The chooser stays open when it refuses the typed name; rejecting it ends the modal loop.
        if (chooser->isVisible())
            chooser->reject();
    });
}

// A negative row clears the selection and the current index together. Otherwise one cell becomes
// both current and selected, as after a click.
void TestSNMPcHubnamesDlg::Select(int row, int column)
{
    QItemSelectionModel* selection = m_dialog->hubnamesTable->selectionModel();
    if (row < 0) {
        selection->clear();
        return;
    }
    const QModelIndex index = m_table->index(row, column);
    selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
}

QStringList TestSNMPcHubnamesDlg::Ids() const
{
    QStringList ids;
    for (int row = 0; row < m_table->GetCount(); ++row)
        ids << m_table->GetId(row);
    return ids;
}

void TestSNMPcHubnamesDlg::form()
{
    QCOMPARE(m_dialog->objectName(), QStringLiteral("SNMPcHubnamesDlg"));
    QCOMPARE(m_dialog->windowTitle(), QStringLiteral("Настройки совместимости с SNMPc"));
    QVERIFY(!(m_dialog->windowFlags() & Qt::WindowContextHelpButtonHint));
    QCOMPARE(m_dialog->hubnamesTable->model(), m_table);
    QCOMPARE(m_dialog->hubviewPathEdit->text(), m_table->GetFolder());
    QVERIFY(m_dialog->hubviewPathEdit->isReadOnly());
    QCOMPARE(m_dialog->hubnamesTable->selectionMode(), QAbstractItemView::SingleSelection);

    // The spy must exist before the click, as it records only signals sent after its creation.
    QSignalSpy finished(m_dialog, &QDialog::finished);
    m_dialog->okBtn->click();
    QCOMPARE(finished.count(), 1);
    QCOMPARE(m_dialog->result(), int(QDialog::Accepted));
    QVERIFY(!m_table->IsModified());
}

// Column -1 stands for no selection. The modified column expects the flag only where the id really
// changes.
void TestSNMPcHubnamesDlg::disableEnable_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("disable");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("modified");

    QTest::newRow("disable") << "1.3" << true << 0 << 1 << "--1.3" << true;
    QTest::newRow("disable twice keeps one mark") << "1.3" << true << 0 << 2 << "--1.3" << true;
    // The mark is already there, so nothing changes and the flag must stay clear.
    QTest::newRow("disable a disabled row") << "--1.3" << true << 0 << 1 << "--1.3" << false;
    // A selected bit file cell stands for its row: the mark still goes to the id.
    QTest::newRow("disable from file column") << "1.3" << true << 1 << 1 << "--1.3" << true;
    QTest::newRow("disable with nothing selected") << "1.3" << true << -1 << 1 << "1.3" << false;
    QTest::newRow("enable") << "--1.3" << false << 0 << 1 << "1.3" << true;
    QTest::newRow("enable from file column") << "--1.3" << false << 1 << 1 << "1.3" << true;
    QTest::newRow("enable an enabled row") << "1.3" << false << 0 << 1 << "1.3" << false;
    // Two clicks, one mark each: "----1.3" becomes "--1.3" and then "1.3".
    QTest::newRow("enable removes one mark only") << "----1.3" << false << 0 << 2 << "1.3" << true;
    QTest::newRow("enable with nothing selected") << "--1.3" << false << -1 << 1 << "--1.3" << false;
}

void TestSNMPcHubnamesDlg::disableEnable()
{
    QFETCH(QString, id);
    QFETCH(bool, disable);
    QFETCH(int, column);
    QFETCH(int, clicks);
    QFETCH(QString, expected);
    QFETCH(bool, modified);

    // setData does not raise the modified flag, so what is checked at the end comes from the
    // buttons alone.
    QVERIFY(m_table->setData(m_table->index(1, 0), id, Qt::EditRole));
    Select(column < 0 ? -1 : 1, column);
    for (int i = 0; i < clicks; ++i)
        (disable ? m_dialog->disableBtn : m_dialog->enableBtn)->click();
    QCOMPARE(Ids(), (QStringList{"a", expected, "c"}));
    QCOMPARE(m_table->GetBitFile(1), QStringLiteral("b.bit"));
    QCOMPARE(m_table->IsModified(), modified);
}

// The new row takes the place of the current one, which moves down. The button therefore adds no
// row after the last: with row 2 current, c moves to 3.
void TestSNMPcHubnamesDlg::addLine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("current");
    QTest::addColumn<QStringList>("ids");

    QTest::newRow("empty table, no current row") << QString() << -1 << QStringList{""};
    QTest::newRow("no current row inserts first") << "a\nb\nc\n" << -1 << QStringList{"", "a", "b", "c"};
    QTest::newRow("current row moves down") << "a\nb\nc\n" << 1 << QStringList{"a", "", "b", "c"};
    QTest::newRow("current last row moves down") << "a\nb\nc\n" << 2 << QStringList{"a", "b", "", "c"};
}

void TestSNMPcHubnamesDlg::addLine()
{
    QFETCH(QString, text);
    QFETCH(int, current);
    QFETCH(QStringList, ids);

    // Replaces the rows from init; the empty text leaves a table with none.
    m_table->Parse(text);
    if (current >= 0)
        Select(current, 0);
    m_dialog->addBtn->click();
    QCOMPARE(Ids(), ids);
    QVERIFY(m_table->IsModified());
}

void TestSNMPcHubnamesDlg::deleteLine_data()
{
    QTest::addColumn<int>("selected");
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<bool>("modified");

    QTest::newRow("selected row") << 1 << QStringList{"a", "c"} << true;
    QTest::newRow("last row") << 2 << QStringList{"a", "b"} << true;
    QTest::newRow("nothing selected") << -1 << QStringList{"a", "b", "c"} << false;
}

void TestSNMPcHubnamesDlg::deleteLine()
{
    QFETCH(int, selected);
    QFETCH(QStringList, ids);
    QFETCH(bool, modified);

    // Selects the bit file cell, to show that any cell of a row is enough to delete the whole row.
    Select(selected, 1);
    m_dialog->deleteBtn->click();
    QCOMPARE(Ids(), ids);
    QCOMPARE(m_table->IsModified(), modified);
}

void TestSNMPcHubnamesDlg::cellEditing_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("changed");

    QTest::newRow("id unchanged") << 0 << "b" << false;
    QTest::newRow("id changed") << 0 << "1.3.6.1" << true;
    // The comparison respects letter case, so "b" to "B" is a change.
    QTest::newRow("id letter case only") << 0 << "B" << true;
    // An empty id is accepted and the row stays in the table.
    QTest::newRow("id cleared") << 0 << "" << true;
    QTest::newRow("file unchanged") << 1 << "b.bit" << false;
    QTest::newRow("file letter case only") << 1 << "B.BIT" << true;
}

void TestSNMPcHubnamesDlg::cellEditing()
{
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(bool, changed);

    auto* delegate = qobject_cast<CSNMPcHubnamesDelegate*>(m_dialog->hubnamesTable->itemDelegate());
    QVERIFY(delegate);
    // This is the delegate's own signal, not the model's signal of the same name.
    QSignalSpy signalled(delegate, &CSNMPcHubnamesDelegate::dataChanged);
    const QModelIndex index = m_table->index(1, column);
    const QString before = column == 0 ? m_table->GetId(1) : m_table->GetBitFile(1);

    // The editor has the viewport as parent but is owned here. Deleting a child first is fine,
    // since Qt takes it off its parent's list.
    std::unique_ptr<QWidget> editor(
        delegate->createEditor(m_dialog->hubnamesTable->viewport(), QStyleOptionViewItem(), index));
    auto* field = qobject_cast<QLineEdit*>(editor.get());
    QVERIFY(field);
    // The model has no value for the edit role, so the delegate must fetch the cell's text in
    // another way; the next check proves that it does.
    delegate->setEditorData(field, index);
    QCOMPARE(field->text(), before);
    field->setText(typed);
    delegate->setModelData(field, m_table, index);

    // Writing back the same text must neither signal nor raise the flag, so opening and leaving a
    // cell does not count as an edit.
    QCOMPARE(signalled.count(), changed ? 1 : 0);
    QCOMPARE(m_table->IsModified(), changed);
    QCOMPARE(column == 0 ? m_table->GetId(1) : m_table->GetBitFile(1), typed);
}

void TestSNMPcHubnamesDlg::importTable_data()
{
    // clang-format off
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("ids");

    const QByteArray three("1.3.6.1.4.1.9 cisco.bit\n\n\"1.3 any\"\thp.hub\n--1.4 off.bit\n");
    QTest::newRow("three entries") << three << QStringList{"1.3.6.1.4.1.9", "\"1.3 any\"", "--1.4"};
    QTest::newRow("three entries, CR LF") << QByteArray(three).replace("\n", "\r\n")
                                          << QStringList{"1.3.6.1.4.1.9", "\"1.3 any\"", "--1.4"};
    QTest::newRow("empty file") << QByteArray() << QStringList();
    // clang-format on
}

void TestSNMPcHubnamesDlg::importTable()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, ids);

    // Seven empty rows on top of a, b and c make ten, with the last one selected. The import then
    // leaves three rows or none, so the view's current row 9 no longer exists.
    for (int i = 0; i < 7; ++i)
        m_table->InsertRow(0, QModelIndex());
    QCOMPARE(m_table->GetCount(), 10);
    Select(9, 0);
    // An import must keep this chosen folder, unlike Load, which goes back to the default one.
    m_table->SetFolder(QStringLiteral("/chosen/views"));
    // Shown, so that the view paints the imported rows.
    m_dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_dialog));

    const QString path = m_files + QStringLiteral("/hubnames.txt");
    QFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(file);
    // Closed before the click, so that the import does not meet bytes still held in the buffer.
    out.close();

    ChooseInNextFileDialog(path);
    m_dialog->importBtn->click();
    QCOMPARE(Ids(), ids);
    QCOMPARE(m_dialog->hubnamesTable->model(), m_table);
    QCOMPARE(m_dialog->hubnamesTable->model()->rowCount(), ids.size());
    // Paints at once and not at the next event, so a view still holding on to replaced rows would
    // fail inside this test.
    m_dialog->hubnamesTable->viewport()->repaint();
    QVERIFY(m_table->IsModified());
    QCOMPARE(m_table->GetFolder(), QStringLiteral("/chosen/views"));
    QVERIFY(m_answerer->SeenBoxes().isEmpty());
}

void TestSNMPcHubnamesDlg::importCancelled()
{
    // An empty path makes the handler close the chooser, which counts as a cancel.
    ChooseInNextFileDialog(QString());
    m_dialog->importBtn->click();
    QCOMPARE(Ids(), (QStringList{"a", "b", "c"}));
    QVERIFY(!m_table->IsModified());
}

void TestSNMPcHubnamesDlg::exportTable_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("written");

    QTest::newRow("empty table") << QString() << QByteArray();
    // The Cyrillic name goes out as single bytes, the same ones the table reads. The quoted id has
    // no file, yet its line still ends with the eight-space separator.
    QTest::newRow("rows") << QStringLiteral("--1.3 Пример.bit\n\"1 2\"\n")
                          << QByteArray("--1.3        \xcf\xf0\xe8\xec\xe5\xf0.bit\n\"1 2\"        \n");
}

void TestSNMPcHubnamesDlg::exportTable()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, written);

    m_table->Parse(text);
    // The data tag gives each case its own file, and removing an old one makes sure that the bytes
    // read below come from this export.
    const QString path = m_files + QStringLiteral("/export-%1.txt").arg(QTest::currentDataTag());
    QFile::remove(path);
    ChooseInNextFileDialog(path);
    m_dialog->exportBtn->click();

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), written);
    QVERIFY(!m_table->IsModified());
    QVERIFY(m_answerer->SeenBoxes().isEmpty());
}

void TestSNMPcHubnamesDlg::exportFailure()
{
    // A link into a folder that does not exist: the chooser accepts it, the write fails.
    const QString path = m_files + QStringLiteral("/dangling.txt");
    // Removes the link itself and not its target. It has to go first, because QFile::link fails
    // when the name is already taken.
    QFile::remove(path);
    QVERIFY(QFile::link(m_files + QStringLiteral("/missing/folder/x.txt"), path));
    // The answer is registered before the click, since the box opens and must be closed while
    // click() is still running.
    m_answerer->AnswerBoxes(QMessageBox::Ok);
    ChooseInNextFileDialog(path);
    m_dialog->exportBtn->click();

    // One box only, and its text must contain the path that could not be written.
    QCOMPARE(m_answerer->SeenBoxes().size(), 1);
    QCOMPARE(m_answerer->SeenBoxes().first().title, QStringLiteral("Экспорт таблицы"));
    QVERIFY(m_answerer->SeenBoxes().first().text.contains(path));
}

void TestSNMPcHubnamesDlg::selectHubviewPath()
{
    // Cancelled first: the table and the shown path must still agree, and nothing may count as
    // modified.
    ChooseInNextFileDialog(QString());
    m_dialog->hubviewPathBtn->click();
    QCOMPARE(m_table->GetFolder(), m_dialog->hubviewPathEdit->text());
    QVERIFY(!m_table->IsModified());

    ChooseInNextFileDialog(m_files);
    m_dialog->hubviewPathBtn->click();
    QCOMPARE(m_table->GetFolder(), m_files);
    QCOMPARE(m_dialog->hubviewPathEdit->text(), m_files);
    // Choosing a folder only records its path; the rows are not read again from there.
    QCOMPARE(Ids(), (QStringList{"a", "b", "c"}));
    QVERIFY(m_table->IsModified());
}

// Widgets need a full QApplication, which this macro creates, unlike the guiless one.
QTEST_MAIN(TestSNMPcHubnamesDlg)
#include "tst_snmpchubnamesdlg.moc"
