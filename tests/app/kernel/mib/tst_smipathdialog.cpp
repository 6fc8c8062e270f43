/*
 * Drives the dialog that edits the lists of MIB folders and files by clicking its own buttons,
 * then compares list rows, labels, message boxes and the database behind it. init() builds new
 * settings, database, kernel and box answerer for each run of a test. A test usually loads a
 * starting state into the database, creates the dialog from it with NewDialog(), and queues the
 * handling of modal windows before the click that opens them, because that click does not return
 * until the window closes. The folders and files made by initTestCase() stay on disk for the whole
 * run, so a test that moves one has to rely on cleanup() to bring it back.
 */
#include "COidTreeModel.h"
#include "CSMIData.h"
#include "CSMIPathDialog.h"
#include "CSettings.h"
#include "FakeKernel.h"
#include "HostileText.h"
#include "MibFixture.h"
#include "ModalBoxAnswerer.h"
#include "TestPaths.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QFileDialog>
#include <QLineEdit>
#include <QProgressDialog>
#include <QtTest>

#include <fcntl.h>
#include <unistd.h>

#include <memory>

namespace {

// A database whose library cannot start: every load fails and leaves nothing loaded.
class FailingSMIData : public CSMIData
{
public:
    // The base loader is not called at all, so a test that uses this class sees just how the
    // dialog reacts to false.
    bool LoadModules(QStringList, QStringList) override { return false; }
};

// The headers are ordinary rows of the same list widgets as the paths, so they take up row numbers
// in the tables below, and their text has to match the dialog's letter for letter.
const QString requiredHeader = QStringLiteral("* --------- Обязательные: ------------");
const QString userHeader = QStringLiteral("* --------- Пользовательские: --------");

// Rows keep their order, so comparing the result also checks sorting and the place where new rows
// land.
QStringList Texts(const QListWidget* list)
{
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts.append(list->item(row)->text());
    return texts;
}

// Clearing first makes the selection exactly `rows`. Each row must exist, since item() gives null
// past the end, and picking several needs the extended selection mode that form() checks.
void SelectRows(QListWidget* list, const QList<int>& rows)
{
    list->clearSelection();
    for (int row : rows)
        list->item(row)->setSelected(true);
}

// A file of the lists: a small MIB module, or any other text.
bool MakeFile(const QString& path, const QByteArray& text = "QUAXEL-LISTED-MIB DEFINITIONS ::= BEGIN END\n")
{
    // The chain stops at the first step that fails. An existing file is truncated, so calling this
    // twice for one path leaves the new text alone in it.
    QFile file(path);
    return QDir().mkpath(QFileInfo(path).path()) && file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

} // namespace

// Qt Test runs the private slots in the order of their declaration. A slot X_data() fills a table
// and X() then runs once for each row, with init() and cleanup() around each of these runs.
class TestSMIPathDialog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    // Runs first: the choosers' folders are remembered for the whole process.
    void rememberedFolders();
    void form();
    void filling_data();
    void filling();
    void deleting_data();
    void deleting();
    void addPath_data();
    void addPath();
    void addFileNames_data();
    void addFileNames();
    void apply();
    void okAndCancel();
    void failedLoad();
    void copyAsText_data();
    void copyAsText();
    void editMibPaths();
    void pathsHint();
    void fileStatuses();
    void cancelledApply();
    void longStatusFits();
    void manyRefusedFiles();

private:
    // $-names of the fixture paths in table data, replaced by the real paths.
    QString Expand(const QString& text) const;
    QStringList Expand(const QStringList& texts) const;
    // The next file or folder chooser gets `typed` (cancelled when empty); the folder it
    // started in goes to `startFolder`.
    void ChooseInNextFileDialog(const QString& typed, QString* startFolder = nullptr);
    // Builds the MIB tree afresh after every load, as the main window does.
    void RebuildTreeOnLoad();
    void NewDialog();

    // Stands in for the folder of the installed program: QUAXEL_PROGRAM_DIR points to it, and the
    // choosers start there until a choice is made.
    QString m_program;
    // The required MIB file that the dialog lists under its first header. filling() moves it away
    // for one row, the other tests need it in place.
    QString m_preloaded;
    QString m_folders;
    QString m_files;
    // The kernel gets plain pointers to the settings, the database and the tree, and the dialog
    // gets the kernel. Ownership stays with these members, which is why cleanup() releases them by
    // hand in a fixed order.
    std::unique_ptr<CSettings> m_settings;
    std::unique_ptr<CSMIData> m_mib;
    std::unique_ptr<COidTreeModel> m_tree;
    std::unique_ptr<FakeKernel> m_kernel;
    std::unique_ptr<CSMIPathDialog> m_dialog;
    std::unique_ptr<ModalBoxAnswerer> m_answerer;
};

void TestSMIPathDialog::initTestCase()
{
    // The real settings store writes when destroyed: only into this run's private config folder.
    QVERIFY(!qEnvironmentVariableIsEmpty("XDG_CONFIG_HOME"));
    // QSettings builds its file path from these two names, so they are set before init() creates
    // the first CSettings.
    QCoreApplication::setOrganizationName(QStringLiteral("Zelvane-group"));
    QCoreApplication::setApplicationName(QStringLiteral("Quaxel"));
    m_program = TestPaths::Scratch() + QStringLiteral("/program");
    m_preloaded = m_program + QStringLiteral("/MIBs/custom/ZELVANE-SOFTWARE-MIB.mib");
    m_folders = TestPaths::Scratch() + QStringLiteral("/folders");
    m_files = TestPaths::Scratch() + QStringLiteral("/files");
    QVERIFY(QDir().mkpath(m_program + QStringLiteral("/MIBs/custom")));
    // QFile::copy() never overwrites, so this fails if a copy is already there. The copied module
    // is QUAXEL-TESTV1-MIB although the file is named after another one; apply() looks for it
    // under its module name.
    QVERIFY(QFile::copy(MibFixture::FixtureFolder() + QStringLiteral("/QUAXEL-TESTV1-MIB"), m_preloaded));
    // A backslash and a colon are ordinary characters in Unix file names. Both folders have to
    // exist, because the chooser in addPath() is given their names to accept.
    for (const char* folder : {"a", "b", "c", "new", "back\\slash", "with:colon", "old"})
        QVERIFY(QDir().mkpath(m_folders + u'/' + QLatin1String(folder)));
    // A name in CP1251, as old archives unpack them.
    const QByteArray oldName = QFile::encodeName(m_folders) + "/old/\xcf\xf0\xe8\xec\xe5\xf0.mib";
    // QFile takes a QString and encodes it itself, so it is no way to pass these raw bytes: 0xCF
    // followed by 0xF0 is not valid UTF-8. The POSIX call takes the name as it is.
    const int oldFile = ::open(oldName.constData(), O_CREAT | O_WRONLY, 0600);
    QVERIFY(oldFile >= 0);
    ::close(oldFile);
    // Base names recur across the folders: X.mib is in one and two, N.mib in two and three, and
    // one file bears the name of the preloaded file. addFileNames_data() uses them to tell a clash
    // of names from a clash of paths.
    for (const char* file :
         {"one/X.mib", "two/X.mib", "two/M.mib", "two/N.mib", "three/N.mib", "two/ZELVANE-SOFTWARE-MIB.mib"}) {
        QVERIFY(MakeFile(m_files + u'/' + QLatin1String(file)));
    }
    QVERIFY(MakeFile(m_files + QStringLiteral("/two/README.txt"), "IMPORTANT: not a MIB module.\n"));
    // Has to be in the environment before a CSettings is asked for its default folders.
    qputenv("QUAXEL_PROGRAM_DIR", QFile::encodeName(m_program));
}

void TestSMIPathDialog::init()
{
    MibFixture::FreshCacheFolder();
    m_settings = std::make_unique<CSettings>();
    // The database is not given the kernel here. editMibPaths() depends on that for its first half
    // and calls SetKernel() itself.
    m_mib = std::make_unique<CSMIData>();
    m_mib->SetSearchPaths(MibFixture::SearchPaths());
    m_kernel = std::make_unique<FakeKernel>();
    // Plain pointers: both objects must outlive their use by the kernel, and a test that replaces
    // the database must set the new pointer here too, as failedLoad() does.
    m_kernel->settings = m_settings.get();
    m_kernel->smiData = m_mib.get();
    m_answerer = std::make_unique<ModalBoxAnswerer>();
}

void TestSMIPathDialog::cleanup()
{
    // Users go before what they use: the dialog and the tree work through the kernel, and the
    // kernel points to the database and the settings. The settings go last because their
    // destructor writes the store.
    m_answerer.reset();
    m_dialog.reset();
    m_tree.reset();
    m_kernel.reset();
    m_mib.reset();
    m_settings.reset();
    // cleanup() runs even when a check has ended the test early, so the file renamed by filling()
    // returns here in any case. The rename is tried just when the file is missing.
    QVERIFY(QFile::exists(m_preloaded) || QFile::rename(m_preloaded + QStringLiteral(".away"), m_preloaded));
}

QString TestSMIPathDialog::Expand(const QString& text) const
{
    // No name is the beginning of another, so the order of the replacements does not matter.
    // "$files/one/X.mib" becomes m_files + "/one/X.mib", while text without a name, such as
    // "/nowhere/M.mib", passes unchanged.
    const QString ietf = TestPaths::SourceDir() + QStringLiteral("/resources/MIBs/ietf");
    QString expanded = text;
    expanded.replace(QStringLiteral("$H1"), requiredHeader)
        .replace(QStringLiteral("$H2"), userHeader)
        .replace(QStringLiteral("$ietf"), ietf)
        .replace(QStringLiteral("$iana"), TestPaths::SourceDir() + QStringLiteral("/resources/MIBs/iana"))
        .replace(QStringLiteral("$pre"), m_preloaded)
        .replace(QStringLiteral("$fixtures"), MibFixture::FixtureFolder())
        .replace(QStringLiteral("$folders"), m_folders)
        .replace(QStringLiteral("$files"), m_files);
    return expanded;
}

QStringList TestSMIPathDialog::Expand(const QStringList& texts) const
{
    QStringList expanded;
    for (const QString& text : texts)
        expanded.append(Expand(text));
    return expanded;
}

void TestSMIPathDialog::ChooseInNextFileDialog(const QString& typed, QString* startFolder)
{
    // This returns at once, and the handler runs later, inside the click that opens the chooser.
    // `typed` is copied into it, but `startFolder` is a bare pointer, so the caller's variable
    // must still exist then.
    m_answerer->HandleNextDialog([typed, startFolder](QWidget* widget) {
        auto* chooser = qobject_cast<QFileDialog*>(widget);
        // This is the object name of the input line in Qt's own file dialog. A platform's native
        // dialog has no such child, and the window is then closed like a cancelled one.
        auto* nameEdit = widget->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        // Read before the branch that cancels, so a cancelled chooser reports its starting folder
        // as well.
        if (chooser && startFolder)
            *startFolder = chooser->directory().absolutePath();
        if (!chooser || !nameEdit || typed.isEmpty()) {
            widget->close();
            return;
        }
        // Typed like an operator would: selectFile() races the chooser's folder scan.
        nameEdit->setText(typed);
        // QFileDialog declares accept() protected. Calling through QDialog, where it is public and
        // virtual, still reaches the chooser's own version.
        static_cast<QDialog*>(chooser)->accept();
        // accept() can leave the chooser open when it does not take the typed name. Without the
        // reject() the click that opened it would never return.
        if (chooser->isVisible())
            chooser->reject();
    });
}

void TestSMIPathDialog::RebuildTreeOnLoad()
{
    // Call this before the load that should build a tree. The kernel is the context object, so the
    // connection ends with it. The assignment destroys the former tree, and so the kernel's
    // pointer has to be renewed directly after it.
    connect(m_mib.get(), &ISMIData::AfterDataChanged, m_kernel.get(), [this] {
        m_tree = std::make_unique<COidTreeModel>(m_kernel.get(), QStringLiteral("1.3.6.1"), nullptr);
        m_kernel->oidTreeModel = m_tree.get();
    });
}

void TestSMIPathDialog::NewDialog()
{
    // The new dialog is built before the old one is destroyed. It reads its lists from the
    // database at this moment, so the starting state must be loaded first; pointers to widgets of
    // the old dialog are dead afterwards.
    m_dialog = std::make_unique<CSMIPathDialog>(m_kernel.get(), nullptr);
}

void TestSMIPathDialog::rememberedFolders()
{
    NewDialog();
    QString start;
    // An empty name cancels the chooser, which makes this a plain query for the starting folder.
    ChooseInNextFileDialog(QString(), &start);
    m_dialog->m_Button_AddPath->click();
    QCOMPARE(start, m_program);
    // The two choosers remember separately: the one for files starts in MIBs below the program
    // folder, not where the one for folders started.
    ChooseInNextFileDialog(QString(), &start);
    m_dialog->m_Button_AddFileNames->click();
    QCOMPARE(start, m_program + QStringLiteral("/MIBs"));

    // A cancelled chooser keeps the folder; a choice moves it, also for the next dialog.
    ChooseInNextFileDialog(m_folders + QStringLiteral("/b"));
    m_dialog->m_Button_AddPath->click();
    // Quoted names separated by a space are how the chooser's input line takes several files at
    // once.
    ChooseInNextFileDialog(QStringLiteral("\"%1/two/N.mib\" \"%1/three/N.mib\"").arg(m_files));
    m_dialog->m_Button_AddFileNames->click();
    // Three rows of an empty database (header, preloaded file, header) and the two files named
    // N.mib.
    QCOMPARE(m_dialog->m_List_FileNames->count(), 5);

    NewDialog();
    ChooseInNextFileDialog(QString(), &start);
    m_dialog->m_Button_AddPath->click();
    // For a folder the chosen folder itself is remembered, not its parent.
    QCOMPARE(start, m_folders + QStringLiteral("/b"));
    ChooseInNextFileDialog(QString(), &start);
    m_dialog->m_Button_AddFileNames->click();
    // The files came from the folders two and three; the one typed first decides.
    QCOMPARE(start, m_files + QStringLiteral("/two"));
}

void TestSMIPathDialog::form()
{
    NewDialog();
    CSMIPathDialog& dialog = *m_dialog;
    QCOMPARE(dialog.objectName(), QStringLiteral("SMIPathDialog"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("MIB-файлы"));
    QVERIFY(!(dialog.windowFlags() & Qt::WindowContextHelpButtonHint));
    QCOMPARE(dialog.m_Button_CopyAsText->text(), QStringLiteral("Копировать выделенное"));
    QVERIFY(dialog.m_List_LoadedModules->actions().contains(dialog.m_Action_CopyModuleList));
    QCOMPARE(dialog.m_LabelOidsCount->text(), QStringLiteral("Элементов в MIB-дереве: 0"));
    QVERIFY(!dialog.m_Splitter_LeftRight->childrenCollapsible());
    // QSplitter keeps its stretch factors in the size policies of its widgets, so the shares of 7
    // and 3 are read from there.
    QCOMPARE(dialog.m_Splitter_LeftRight->widget(0)->sizePolicy().horizontalStretch(), 7);
    QCOMPARE(dialog.m_Splitter_LeftRight->widget(1), dialog.groupBox_3);
    QCOMPARE(dialog.groupBox_3->sizePolicy().horizontalStretch(), 3);
    for (QListWidget* list : {dialog.m_List_Paths, dialog.m_List_FileNames, dialog.m_List_LoadedModules})
        QCOMPARE(list->selectionMode(), QAbstractItemView::ExtendedSelection);
}

void TestSMIPathDialog::filling_data()
{
    // clang-format off
    QTest::addColumn<QStringList>("userFolders");
    QTest::addColumn<QStringList>("userFiles");
    QTest::addColumn<bool>("preloadedExists");
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<QStringList>("files");

    // With nothing of the operator's the folder list has four rows and the file list three. The
    // other expectations are these rows with entries appended, since user entries follow the
    // second header.
    const QStringList requiredPaths{"$H1", "$ietf", "$iana", "$H2"};
    const QStringList requiredFiles{"$H1", "$pre", "$H2"};
    QTest::newRow("nothing loaded yet") << QStringList() << QStringList() << true << requiredPaths
                                        << requiredFiles;
    // The preloaded file is among the three files loaded but appears just once, in the required
    // part, so two rows are added. A path that does not exist is listed all the same.
    QTest::newRow("the operator's entries")
        << QStringList{"$folders/a", "$folders/b"} << QStringList{"$pre", "$files/one/X.mib", "/nowhere/M.mib"}
        << true << requiredPaths + QStringList{"$folders/a", "$folders/b"}
        << requiredFiles + QStringList{"$files/one/X.mib", "/nowhere/M.mib"};
    QTest::newRow("a required folder is not listed twice")
        << QStringList{"$ietf", "$folders/a"} << QStringList{"$pre"} << true
        << requiredPaths + QStringList{"$folders/a"} << requiredFiles;
    // While its file is missing, the operator's entry is not recognised as the preloaded one. The
    // list then has four rows: header, file, header and the same file again.
    QTest::newRow("a missing preloaded file is listed twice")
        << QStringList() << QStringList{"$pre"} << false << requiredPaths << requiredFiles + QStringList{"$pre"};
    QTest::newRow("backslashes become slashes")
        << QStringList{"$folders\\a"} << QStringList{"$files\\one\\X.mib"} << true
        << requiredPaths + QStringList{"$folders/a"} << requiredFiles + QStringList{"$files/one/X.mib"};
    // clang-format on
}

void TestSMIPathDialog::filling()
{
    QFETCH(QStringList, userFolders);
    QFETCH(QStringList, userFiles);
    QFETCH(bool, preloadedExists);
    QFETCH(QStringList, paths);
    QFETCH(QStringList, files);

    // The dialog shows what the database last loaded, so the starting lists are set up by a load
    // and not by filling widgets.
    QVERIFY(m_mib->LoadModules(Expand(userFolders), Expand(userFiles)));
    // Renamed after the load and before the dialog is built, so it is the dialog's own look at the
    // disk that finds the file missing.
    if (!preloadedExists)
        QVERIFY(QFile::rename(m_preloaded, m_preloaded + QStringLiteral(".away")));
    NewDialog();
    QCOMPARE(Texts(m_dialog->m_List_Paths), Expand(paths));
    QCOMPARE(Texts(m_dialog->m_List_FileNames), Expand(files));
}

void TestSMIPathDialog::deleting_data()
{
    // clang-format off
    QTest::addColumn<bool>("fileList");
    QTest::addColumn<bool>("all");
    QTest::addColumn<QList<int>>("selected");
    // Both columns hold row numbers of the list as it was before the click.
    QTest::addColumn<QList<int>>("kept");

    // Folders: header, ietf, iana, header, a, b, c. Files: header, preloaded, header, X, M, N.
    QTest::newRow("clear folders") << false << true << QList<int>{} << QList<int>{0, 1, 2, 3};
    QTest::newRow("clear folders ignores the selection")
        << false << true << QList<int>{1, 5} << QList<int>{0, 1, 2, 3};
    // Rows 4 and 6 are a and c, so b in row 5 is the one user folder left.
    QTest::newRow("delete selected folders")
        << false << false << QList<int>{4, 6} << QList<int>{0, 1, 2, 3, 5};
    // Of the five selected rows just row 5, the folder b, may go. The selection also covers both
    // headers and the two required folders.
    QTest::newRow("headers and required folders stay")
        << false << false << QList<int>{0, 1, 2, 3, 5} << QList<int>{0, 1, 2, 3, 4, 6};
    QTest::newRow("nothing selected") << false << false << QList<int>{} << QList<int>{0, 1, 2, 3, 4, 5, 6};
    QTest::newRow("clear files") << true << true << QList<int>{} << QList<int>{0, 1, 2};
    QTest::newRow("delete selected files") << true << false << QList<int>{3, 5} << QList<int>{0, 1, 2, 4};
    // Rows 0 to 2 are fixed, so of this selection just M in row 4 is deleted, while X and N stay.
    QTest::newRow("headers and the preloaded file stay")
        << true << false << QList<int>{0, 1, 2, 4} << QList<int>{0, 1, 2, 3, 5};
    // clang-format on
}

void TestSMIPathDialog::deleting()
{
    QFETCH(bool, fileList);
    QFETCH(bool, all);
    QFETCH(QList<int>, selected);
    QFETCH(QList<int>, kept);

    QVERIFY(
        m_mib->LoadModules(Expand(QStringList{"$folders/a", "$folders/b", "$folders/c"}),
                           Expand(QStringList{"$pre", "$files/one/X.mib", "$files/two/M.mib", "$files/two/N.mib"})));
    NewDialog();
    QListWidget* list = fileList ? m_dialog->m_List_FileNames : m_dialog->m_List_Paths;
    const QStringList before = Texts(list);
    // Guards the row numbers of the table: 4 fixed rows and 3 folders make 7. For files, 3 fixed
    // rows and 3 of the 4 loaded files make 6, as the preloaded one is already a fixed row.
    QCOMPARE(before.size(), fileList ? 6 : 7);
    SelectRows(list, selected);
    if (fileList)
        (all ? m_dialog->m_Button_DeleteAllFileNames : m_dialog->m_Button_DeleteSelectedFileNames)->click();
    else
        (all ? m_dialog->m_Button_DeleteAllPaths : m_dialog->m_Button_DeleteSelectedPaths)->click();

    QStringList expected;
    // Deleting shifts the rows below, so the expected texts are taken from the copy made before
    // the click.
    for (int row : kept)
        expected.append(before.at(row));
    QCOMPARE(Texts(list), expected);
}

void TestSMIPathDialog::addPath_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QStringList>("added");
    // Holds the title of the expected message box and a part of its text, divided by a bar. An
    // empty value means that no box may appear.
    QTest::addColumn<QString>("box");

    QTest::newRow("new folder") << "$folders/new" << QStringList{"$folders/new"} << QString();
    // Folders that are already listed, required or the operator's, are passed over without a
    // message.
    QTest::newRow("required folder") << "$ietf" << QStringList() << QString();
    QTest::newRow("the operator's folder") << "$folders/a" << QStringList() << QString();
    QTest::newRow("backslashes become slashes")
        << "$folders/back\\slash" << QStringList{"$folders/back/slash"} << QString();
    QTest::newRow("a colon would split the search path")
        << "$folders/with:colon" << QStringList() << "Ошибка ввода|«:»";
    // The box is just a warning, for the folder is added as well. The count of 1 is the single
    // file with CP1251 bytes that initTestCase() puts there.
    QTest::newRow("file names not in UTF-8")
        << "$folders/old" << QStringList{"$folders/old"} << "MIB-файлы|не в кодировке UTF-8: 1.";
    QTest::newRow("cancelled") << QString() << QStringList() << QString();
}

void TestSMIPathDialog::addPath()
{
    QFETCH(QString, chosen);
    QFETCH(QStringList, added);
    QFETCH(QString, box);

    QVERIFY(m_mib->LoadModules(Expand(QStringList{"$folders/a"}), QStringList()));
    NewDialog();
    const QStringList before = Texts(m_dialog->m_List_Paths);
    ChooseInNextFileDialog(Expand(chosen));
    // Queued for each row, also those that expect no box. The number of boxes seen afterwards
    // tells whether one came up.
    m_answerer->AnswerBoxes(QMessageBox::Ok, 1);
    m_dialog->m_Button_AddPath->click();
    QCOMPARE(Texts(m_dialog->m_List_Paths), before + Expand(added));
    QCOMPARE(m_answerer->SeenBoxes().size(), box.isEmpty() ? 0 : 1);
    if (!box.isEmpty()) {
        // For "Ошибка ввода|«:»" the part before the bar is the exact title; the part after it
        // only has to occur in the text.
        QCOMPARE(m_answerer->SeenBoxes().first().title, box.section(u'|', 0, 0));
        QVERIFY(m_answerer->SeenBoxes().first().text.contains(box.section(u'|', 1)));
    }
}

void TestSMIPathDialog::addFileNames_data()
{
    // clang-format off
    QTest::addColumn<QStringList>("chosen");
    QTest::addColumn<QStringList>("added");

    QTest::newRow("new file") << QStringList{"$files/two/N.mib"} << QStringList{"$files/two/N.mib"};
    // one/X.mib is listed and exists, so a second X.mib is left out although its path differs. No
    // box reports it.
    QTest::newRow("name of a listed file in another folder") << QStringList{"$files/two/X.mib"} << QStringList();
    // The listed /gone/M.mib is not on disk, so its name does not block another M.mib. The old row
    // stays beside the new one.
    QTest::newRow("name of a listed file that is gone")
        << QStringList{"$files/two/M.mib"} << QStringList{"$files/two/M.mib"};
    QTest::newRow("name of the preloaded file")
        << QStringList{"$files/two/ZELVANE-SOFTWARE-MIB.mib"} << QStringList();
    // Files chosen together are compared with the rows listed before, not with each other, so both
    // N.mib are added.
    QTest::newRow("two files of one name")
        << QStringList{"$files/two/N.mib", "$files/three/N.mib"}
        << QStringList{"$files/two/N.mib", "$files/three/N.mib"};
    // An empty list joins to an empty string, which ChooseInNextFileDialog() treats as a cancel.
    QTest::newRow("cancelled") << QStringList() << QStringList();
    // A README beside the MIBs is not offered as a module; the others still are.
    QTest::newRow("a file without a MIB module")
        << QStringList{"$files/two/README.txt", "$files/two/N.mib"} << QStringList{"$files/two/N.mib"};
    // clang-format on
}

void TestSMIPathDialog::addFileNames()
{
    QFETCH(QStringList, chosen);
    QFETCH(QStringList, added);
    m_answerer->AnswerBoxes(QMessageBox::Ok, 1);

    QVERIFY(m_mib->LoadModules(QStringList(), Expand(QStringList{"$pre", "$files/one/X.mib", "/gone/M.mib"})));
    NewDialog();
    const QStringList before = Texts(m_dialog->m_List_FileNames);
    // Header, preloaded file, header, X.mib and the missing M.mib.
    QCOMPARE(before.size(), 5);
    QStringList quoted;
    for (const QString& file : Expand(chosen))
        quoted.append(u'"' + file + u'"');
    ChooseInNextFileDialog(quoted.join(u' '));
    m_dialog->m_Button_AddFileNames->click();
    QCOMPARE(Texts(m_dialog->m_List_FileNames), before + Expand(added));
    // `chosen` still holds the unexpanded $-names here, so the comparison uses one too.
    const bool readme = chosen.contains(QStringLiteral("$files/two/README.txt"));
    QCOMPARE(m_answerer->SeenBoxes().size(), readme ? 1 : 0);
    if (readme)
        QVERIFY(m_answerer->SeenBoxes().first().text.contains(QStringLiteral("README.txt: в файле нет MIB-модуля")));
}

void TestSMIPathDialog::apply()
{
    RebuildTreeOnLoad();
    NewDialog();
    QCOMPARE(m_dialog->m_LabelOidsCount->text(), QStringLiteral("Элементов в MIB-дереве: 0"));
    QCOMPARE(m_dialog->m_List_LoadedModules->count(), 0);

    // Gets one entry for each load that starts, so the comparison below also proves that one click
    // on Apply loads once.
    QList<Qt::CursorShape> cursorsDuringLoad;
    connect(m_mib.get(), &ISMIData::BeforeDataChanged, this, [&cursorsDuringLoad] {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        cursorsDuringLoad.append(cursor ? cursor->shape() : Qt::ArrowCursor);
    });

    // Rows are put straight into the widgets, past the choosers and their checks, as the dialog
    // reads the lists back on Apply.
    m_dialog->m_List_Paths->addItem(MibFixture::FixtureFolder());
    m_dialog->m_List_FileNames->addItem(MibFixture::FixtureFolder() + QStringLiteral("/QUAXEL-TEST-MIB"));
    m_dialog->m_Button_Apply->click();
    QCOMPARE(cursorsDuringLoad, QList<Qt::CursorShape>{Qt::WaitCursor});
    QVERIFY(!QGuiApplication::overrideCursor());
    // The two lists differ here: required folders are not counted among the user folders, while
    // the preloaded file is handed over as the first user file.
    QCOMPARE(m_mib->GetUserFolders(), QStringList{MibFixture::FixtureFolder()});
    QCOMPARE(m_mib->GetUserFiles(),
             (QStringList{m_preloaded, MibFixture::FixtureFolder() + QStringLiteral("/QUAXEL-TEST-MIB")}));
    QVERIFY(m_mib->IsModified());

    QStringList modules;
    m_mib->GetLoadedModules(&modules);
    // The order in which the database names its modules is not relied on; the dialog has to show
    // them sorted.
    modules.sort();
    QCOMPARE(Texts(m_dialog->m_List_LoadedModules), modules);
    QVERIFY(modules.contains(QStringLiteral("QUAXEL-TEST-MIB")));
    QVERIFY(modules.contains(QStringLiteral("QUAXEL-TESTV1-MIB")));
    // Kept as a number because each load replaces m_tree. The label must be refreshed after the
    // tree is rebuilt, or it would still show the former count.
    const int fullCount = m_tree->GetNodeCount();
    QCOMPARE(m_dialog->m_LabelOidsCount->text(), QStringLiteral("Элементов в MIB-дереве: %1").arg(fullCount));

    // Apply marks the paths as changed even when the lists stay the same.
    m_mib->SetModified(false);
    m_dialog->m_Button_Apply->click();
    QVERIFY(m_mib->IsModified());

    // The preloaded file survives this button, so the next load still gets one file and the tree
    // merely becomes smaller.
    m_dialog->m_Button_DeleteAllFileNames->click();
    m_dialog->m_Button_Apply->click();
    QCOMPARE(m_mib->GetUserFiles(), QStringList{m_preloaded});
    QVERIFY(!Texts(m_dialog->m_List_LoadedModules).contains(QStringLiteral("QUAXEL-TEST-MIB")));
    QVERIFY(m_tree->GetNodeCount() < fullCount);
    QCOMPARE(m_dialog->m_LabelOidsCount->text(),
             QStringLiteral("Элементов в MIB-дереве: %1").arg(m_tree->GetNodeCount()));
    QVERIFY(m_answerer->SeenBoxes().isEmpty());
}

void TestSMIPathDialog::okAndCancel()
{
    QVERIFY(m_mib->LoadModules(Expand(QStringList{"$folders/a"}), Expand(QStringList{"$pre"})));
    NewDialog();
    // A spy belongs to one dialog object. The second half makes a new dialog and so needs a spy of
    // its own.
    QSignalSpy finished(m_dialog.get(), &QDialog::finished);
    m_dialog->m_Button_DeleteAllPaths->click();
    // pushButton_17 ends the dialog as rejected. The emptied list is dropped with it, since
    // nothing has passed it to the database.
    m_dialog->pushButton_17->click();
    QCOMPARE(finished.count(), 1);
    QCOMPARE(m_dialog->result(), int(QDialog::Rejected));
    QCOMPARE(m_mib->GetUserFolders(), Expand(QStringList{"$folders/a"}));
    // Loading directly through LoadModules() does not mark the paths as modified either, so this
    // flag shows what the dialog did.
    QVERIFY(!m_mib->IsModified());

    // The new dialog reads the database again, so folder a is back in its list and can be deleted
    // once more.
    NewDialog();
    QSignalSpy accepted(m_dialog.get(), &QDialog::accepted);
    m_dialog->m_Button_DeleteAllPaths->click();
    m_dialog->m_Button_OK->click();
    QCOMPARE(accepted.count(), 1);
    QVERIFY(m_mib->GetUserFolders().isEmpty());
    QVERIFY(m_mib->IsModified());
}

void TestSMIPathDialog::failedLoad()
{
    // libsmi keeps one state per process: the old database goes first.
    m_mib.reset();
    m_mib = std::make_unique<FailingSMIData>();
    // The kernel still points to the destroyed database until this line, so it has to come before
    // NewDialog().
    m_kernel->smiData = m_mib.get();
    NewDialog();
    QSignalSpy finished(m_dialog.get(), &QDialog::finished);

    // One box for Apply and one for OK. Both clicks go through the same failing load.
    m_answerer->AnswerBoxes(QMessageBox::Ok, 2);
    m_dialog->m_Button_Apply->click();
    m_dialog->m_Button_OK->click();
    QCOMPARE(m_answerer->SeenBoxes().size(), 2);
    for (const ModalBoxAnswerer::Seen& box : m_answerer->SeenBoxes()) {
        QCOMPARE(box.title, QStringLiteral("Загрузка MIB-файлов"));
        QCOMPARE(box.text, QStringLiteral("Не удается загрузить MIB-файлы"));
    }
    // After a failed load even OK leaves the dialog open. The lists are not marked as modified,
    // and the wait cursor has to be gone on this path too.
    QCOMPARE(finished.count(), 0);
    QVERIFY(!m_mib->IsModified());
    QVERIFY(!QGuiApplication::overrideCursor());
}

void TestSMIPathDialog::copyAsText_data()
{
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<bool>("byAction");
    // %0, %1 and %2 stand for the module names in these rows, which are known only after a load.
    QTest::addColumn<QString>("clipboard");

    // Row 2 is selected before row 0, yet row 0 is copied first. The line feed stands between the
    // names and does not follow the last one.
    QTest::newRow("rows in row order") << QList<int>{2, 0} << false << "%0\n%2";
    QTest::newRow("one row, no final line feed") << QList<int>{1} << false << "%1";
    QTest::newRow("the action") << QList<int>{0, 1} << true << "%0\n%1";
    QTest::newRow("no selection leaves the clipboard") << QList<int>{} << false << "untouched";
}

void TestSMIPathDialog::copyAsText()
{
    QFETCH(QList<int>, selected);
    QFETCH(bool, byAction);
    QFETCH(QString, clipboard);

    QVERIFY(m_mib->LoadModules(QStringList(), QStringList{m_preloaded}));
    NewDialog();
    const QStringList modules = Texts(m_dialog->m_List_LoadedModules);
    // The placeholders reach up to row 2, so three modules are needed, or at(row) below would go
    // out of range.
    QVERIFY(modules.size() >= 3);
    QVERIFY(std::is_sorted(modules.begin(), modules.end()));
    for (int row = 0; row < 3; ++row)
        clipboard.replace(u'%' + QString::number(row), modules.at(row));

    // A known text tells a clipboard left alone from one that was overwritten with nothing.
    QGuiApplication::clipboard()->setText(QStringLiteral("untouched"));
    SelectRows(m_dialog->m_List_LoadedModules, selected);
    if (byAction)
        m_dialog->m_Action_CopyModuleList->trigger();
    else
        m_dialog->m_Button_CopyAsText->click();
    QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
}

void TestSMIPathDialog::editMibPaths()
{
    QWidget mainWindow;
    m_kernel->mainWindow = &mainWindow;
    int opened = 0;
    QWidget* parent = nullptr;
    auto record = [&opened, &parent](QWidget* widget) {
        // Any dialog is counted, but the parent is noted just for a modal CSMIPathDialog. A wrong
        // window therefore leaves it null and fails the last comparison.
        ++opened;
        if (qobject_cast<CSMIPathDialog*>(widget) && widget->isModal())
            parent = widget->parentWidget();
        widget->close();
    };

    // Without a kernel there is nothing to read the settings from.
    m_answerer->HandleNextDialog(record);
    m_mib->EditMibPaths();
    QCOMPARE(opened, 0);

    // The first call opened nothing, so the handler queued above is still waiting and serves the
    // second call.
    m_mib->SetKernel(m_kernel.get());
    m_mib->EditMibPaths();
    QCOMPARE(opened, 1);
    QCOMPARE(parent, &mainWindow);
}

void TestSMIPathDialog::pathsHint()
{
    // Folders are searched for imports only; the hint says so where they are added.
    NewDialog();
    // Two phrases are checked and not the whole hint, which leaves the rest of its wording free to
    // change.
    QVERIFY(m_dialog->m_Label_PathsHint->text().contains(QStringLiteral("только просматриваются")));
    QVERIFY(m_dialog->m_Label_PathsHint->text().contains(QStringLiteral("«MIB-файлы»")));
}

void TestSMIPathDialog::fileStatuses()
{
    RebuildTreeOnLoad();
    NewDialog();
    // Three files for three outcomes: one loads fully, one in part, and one does not exist because
    // its folder is never created.
    const QString broken = MibFixture::FixtureFolder() + QStringLiteral("/BROKEN-MIB.mib");
    const QString good = MibFixture::FixtureFolder() + QStringLiteral("/QUAXEL-TEST-MIB");
    const QString gone = m_files + QStringLiteral("/gone/Y.mib");
    for (const QString& file : {good, broken, gone})
        m_dialog->m_List_FileNames->addItem(file);
    m_dialog->m_Button_Apply->click();

    QListWidget* list = m_dialog->m_List_FileNames;
    // value(0) gives null when no row matches, so these helpers are meant for texts known to be in
    // the list. They search the present dialog's list and must not be used once NewDialog() has
    // replaced it.
    const auto row = [list](const QString& text) { return list->findItems(text, Qt::MatchExactly).value(0); };
    const auto tip = [&row](const QString& text) { return HostileText::Shown(row(text)->toolTip()); };
    QVERIFY(row(good)->icon().isNull());
    QCOMPARE(tip(good), QStringLiteral("Загружен: модуль QUAXEL-TEST-MIB."));
    QVERIFY(!row(broken)->icon().isNull());
    QVERIFY2(tip(broken).startsWith(QStringLiteral("Модуль BROKEN-MIB загружен не полностью: строка 2:")),
             qPrintable(tip(broken)));
    QVERIFY(!row(gone)->icon().isNull());
    QCOMPARE(tip(gone), QStringLiteral("Не загружен: файла нет"));
    // The broken file has an icon too, but its module was loaded in part, so the missing one alone
    // is counted. This summary stands until a row is picked.
    QCOMPARE(m_dialog->m_Label_FileStatus->text(),
             QStringLiteral("Не загружено файлов: 1 (отмечены значком; выберите файл, чтобы увидеть причину)."));

    // With a row picked, the label gives the file name without its folder and then the row's tool
    // tip.
    list->setCurrentItem(row(broken));
    QCOMPARE(m_dialog->m_Label_FileStatus->text(), QStringLiteral("BROKEN-MIB.mib: ") + tip(broken));
    // A file added since the load has not been loaded yet.
    const QString added = m_files + QStringLiteral("/one/X.mib");
    list->addItem(added);
    list->setCurrentRow(list->count() - 1);
    QCOMPARE(m_dialog->m_Label_FileStatus->text(), QStringLiteral("X.mib: Ещё не загружался: нажмите «Применить»."));

    // A new dialog shows the statuses of the database's last load.
    const QString brokenStatus = row(broken)->toolTip();
    // The status was copied into a string beforehand, because this call destroys the list it came
    // from.
    NewDialog();
    QCOMPARE(m_dialog->m_List_FileNames->findItems(broken, Qt::MatchExactly).value(0)->toolTip(), brokenStatus);
}

void TestSMIPathDialog::cancelledApply()
{
    QVERIFY(m_mib->LoadModules({}, Expand(QStringList{"$pre"})));
    NewDialog();
    QSignalSpy accepted(m_dialog.get(), &QDialog::accepted);
    m_dialog->m_List_FileNames->addItem(MibFixture::FixtureFolder() + QStringLiteral("/QUAXEL-TEST-MIB"));
    // The fault keeps the load from finishing at this module, which leaves time for a progress
    // window that can be cancelled.
    qputenv("QUAXEL_TEST_MIBCHECK_FAULT", "hang:QUAXEL-TEST-MIB");
    m_answerer->HandleNextDialog([](QWidget* widget) {
        // A plain progress dialog has a single button, the one that cancels. Any other window is
        // left alone by this handler.
        if (auto* progress = qobject_cast<QProgressDialog*>(widget))
            progress->findChild<QAbstractButton*>()->click();
    });
    m_answerer->AnswerBoxes(QMessageBox::Ok, 1);
    m_dialog->m_Button_OK->click();
    // Removed before the first check: a failing QCOMPARE returns at once, and the variable would
    // then affect the tests that follow.
    qunsetenv("QUAXEL_TEST_MIBCHECK_FAULT");

    // A cancelled load counts as a failed one: OK does not close the dialog and the database keeps
    // its former files, but the row just added stays in the list for another try.
    QCOMPARE(accepted.count(), 0);
    QVERIFY(!m_mib->IsModified());
    QCOMPARE(m_mib->GetUserFiles(), Expand(QStringList{"$pre"}));
    QCOMPARE(m_answerer->SeenBoxes().size(), 1);
    QVERIFY(m_answerer->SeenBoxes().first().text.startsWith(QStringLiteral("Загрузка отменена")));
    QCOMPARE(Texts(m_dialog->m_List_FileNames).last(),
             MibFixture::FixtureFolder() + QStringLiteral("/QUAXEL-TEST-MIB"));
}

void TestSMIPathDialog::longStatusFits()
{
    // A file whose module another file in a deep folder loaded first: its status names
    // that file's whole path.
    RebuildTreeOnLoad();
    NewDialog();
    const QString deep =
        m_files + QStringLiteral("/a-rather-long-folder-name-for-vendor-mibs/another-level/and-one-more");
    QVERIFY(QDir().mkpath(deep));
    const QString first = deep + QStringLiteral("/QUAXEL-TEST-MIB-COPY-WITH-A-LONG-NAME.mib");
    const QString second = deep + QStringLiteral("/VENDOR-WITH-A-VERY-LONG-MODULE-NAME-MIB.my");
    for (const QString& file : {first, second}) {
        // QFile::copy() refuses an existing target, so a leftover is removed first. The result is
        // ignored, as normally there is nothing to remove.
        QFile::remove(file);
        QVERIFY(QFile::copy(MibFixture::FixtureFolder() + QStringLiteral("/QUAXEL-TEST-MIB"), file));
        m_dialog->m_List_FileNames->addItem(file);
    }
    m_dialog->m_Button_Apply->click();
    m_dialog->show();
    // Widths and heights are final only once the window has been laid out and shown, so nothing is
    // measured before this.
    QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
    QListWidget* list = m_dialog->m_List_FileNames;
    QLabel* status = m_dialog->m_Label_FileStatus;
    const int height = status->height();
    // Both widths are worked out before the loop starts, so the second is two thirds of the first
    // window and not of a resized one: 900 gives 900 and 600.
    for (const int width : {m_dialog->width(), m_dialog->width() * 2 / 3}) {
        m_dialog->resize(width, m_dialog->height());
        // In the second pass this row is already current and no change is signalled, so the label
        // has to fit its text again because of the resize alone.
        list->setCurrentRow(list->count() - 1);
        // Lets pending layout and paint events reach the label before it is measured.
        QCoreApplication::processEvents();
        const QString whole = QStringLiteral("VENDOR-WITH-A-VERY-LONG-MODULE-NAME-MIB.my: ")
                              + HostileText::Shown(list->currentItem()->toolTip());
        // Every line the label shows fits its width, and all lines its height.
        const QStringList lines = status->text().split(u'\n');
        QVERIFY2(lines.size() <= 3, qPrintable(status->text()));
        for (const QString& line : lines)
            QVERIFY(status->fontMetrics().horizontalAdvance(line) <= status->contentsRect().width());
        QVERIFY(status->heightForWidth(status->width()) <= status->height());
        // The height was taken before a row was chosen; neither a long text nor a narrower window
        // may change it.
        QCOMPARE(status->height(), height);
        // Shortened, it gives the whole text in its tool tip.
        QVERIFY(status->text() == whole || HostileText::Shown(status->toolTip()) == whole);
    }
}

void TestSMIPathDialog::manyRefusedFiles()
{
    // A hundred files chosen at once, none a MIB module: the box names a few and keeps
    // the rest in its details.
    const QString folder = m_files + QStringLiteral("/notes");
    QVERIFY(QDir().mkpath(folder));
    QStringList quoted;
    for (int i = 0; i < 100; ++i) {
        const QString file = folder + QStringLiteral("/note%1.txt").arg(i);
        QVERIFY(MakeFile(file, "IMPORTANT: not a MIB module.\n"));
        quoted.append(u'"' + file + u'"');
    }
    NewDialog();
    const int rows = m_dialog->m_List_FileNames->count();
    ChooseInNextFileDialog(quoted.join(u' '));
    m_answerer->AnswerBoxes(QMessageBox::Ok, 1);
    m_dialog->m_Button_AddFileNames->click();
    // One box stands for the whole choice, not one for each file.
    QCOMPARE(m_answerer->SeenBoxes().size(), 1);
    const QString text = m_answerer->SeenBoxes().first().text;
    QVERIFY2(text.split(u'\n').size() <= 14, qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("note0.txt")), qPrintable(text));
    // 92 left of 100 means that eight files are named in the text itself, and the limit of 14
    // lines leaves room for the words around them.
    QVERIFY2(text.contains(QStringLiteral("… и ещё 92")), qPrintable(text));
    QCOMPARE(m_dialog->m_List_FileNames->count(), rows);
}

// The tests click real widgets, so they need the application object with widget support that this
// macro creates in main().
QTEST_MAIN(TestSMIPathDialog)
#include "tst_smipathdialog.moc"
