// Where file dialogs for the operator's own files open, and how a choice is remembered.
#include "FileDialogFolder.h"
#include "ModalBoxAnswerer.h"
#include "TestPaths.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSettings>
#include <QtTest>

// Runs FileDialogFolder against a made-up home folder and a private settings store, so that
// neither the user's folders nor remembered choices affect the result. initTestCase() sets up the
// paths and the environment once, and init() then wipes settings and home before each test or data
// row. The save dialog blocks its caller, so every test queues a handler with ModalBoxAnswerer
// first and calls GetSaveFileName() afterwards; the handler plays the operator from inside the
// dialog.
class TestFileDialogFolder : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void start_data();
    void start();
    void saveDialogRemembers();
    void saveDialogAddsExtension_data();
    void saveDialogAddsExtension();
    void addedExtensionAsksBeforeReplacing();

private:
    QString m_home;
    // Only a path: init() does not create this folder, so each test that needs it makes it, and
    // the "no documents folder" row can do without.
    QString m_documents;
};

void TestFileDialogFolder::initTestCase()
{
    // The remembered folder goes to the settings: only this run's private store.
    QVERIFY(!qEnvironmentVariableIsEmpty("XDG_CONFIG_HOME"));
    // QSettings() without arguments finds its store by these two names, so they are set before
    // init() first clears it.
    QCoreApplication::setOrganizationName(QStringLiteral("Zelvane-group"));
    QCoreApplication::setApplicationName(QStringLiteral("Quaxel"));
    m_home = TestPaths::Scratch() + QStringLiteral("/home");
    m_documents = m_home + QStringLiteral("/Documents");
    // On Unix, Qt takes the home folder from HOME, and the standard folders follow from it.
    qputenv("HOME", m_home.toUtf8());
}

void TestFileDialogFolder::init()
{
    // Forgets the folder remembered by the previous row or test, which would otherwise win over
    // the Documents folder.
    QSettings().clear();
    QDir(m_home).removeRecursively();
    QVERIFY(QDir().mkpath(m_home));
}

// "remembered" and "expected" hold short keys and not paths; start() turns them into folders below
// the made-up home.
void TestFileDialogFolder::start_data()
{
    QTest::addColumn<bool>("documents");
    QTest::addColumn<QString>("remembered");
    QTest::addColumn<QString>("expected");
    QTest::newRow("documents folder") << true << QString() << QStringLiteral("documents");
    QTest::newRow("no documents folder") << false << QString() << QStringLiteral("home");
    QTest::newRow("last folder used") << true << QStringLiteral("exports") << QStringLiteral("exports");
    // The folder "gone" is never created, so a remembered folder that no longer exists must give
    // way to Documents.
    QTest::newRow("last folder gone") << true << QStringLiteral("gone") << QStringLiteral("documents");
}

void TestFileDialogFolder::start()
{
    QFETCH(bool, documents);
    QFETCH(QString, remembered);
    QFETCH(QString, expected);
    if (documents)
        QVERIFY(QDir().mkpath(m_documents));
    const QString exports = m_home + QStringLiteral("/exports");
    QVERIFY(QDir().mkpath(exports));
    // Remember() is given the path of a file and keeps its folder: exports/report.txt leads back
    // to exports. The file itself is never made.
    if (remembered == QLatin1String("exports"))
        FileDialogFolder::Remember(exports + QStringLiteral("/report.txt"));
    else if (remembered == QLatin1String("gone"))
        FileDialogFolder::Remember(m_home + QStringLiteral("/gone/report.txt"));
    const QMap<QString, QString> folders{{QStringLiteral("documents"), m_documents},
                                         {QStringLiteral("home"), m_home},
                                         {QStringLiteral("exports"), exports}};
    // Compared as QDir, so a difference in spelling such as a closing slash does not matter.
    QCOMPARE(QDir(FileDialogFolder::Start()), QDir(folders.value(expected)));
}

void TestFileDialogFolder::saveDialogRemembers()
{
    QVERIFY(QDir().mkpath(m_documents));
    const QString chosenFolder = m_home + QStringLiteral("/reports");
    QVERIFY(QDir().mkpath(chosenFolder));
    QWidget parent;
    QStringList opened;
    ModalBoxAnswerer answerer;
    // Queues the answer for one dialog; an empty name means cancel. The name is captured by value
    // because the handler runs after this lambda has returned, when its parameter no longer
    // exists.
    const auto answer = [&](const QString& name) {
        answerer.HandleNextDialog([&, name](QWidget* widget) {
            auto* dialog = qobject_cast<QFileDialog*>(widget);
            QVERIFY(dialog);
            // Noted before setDirectory() below moves the dialog elsewhere.
            opened.append(dialog->directory().absolutePath());
            if (name.isEmpty()) {
                dialog->reject();
                return;
            }
            dialog->setDirectory(chosenFolder);
            dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(name);
            // accept() is protected in QFileDialog, so it is called by name through the
            // meta-object.
            QMetaObject::invokeMethod(dialog, "accept");
        });
    };
    answer(QStringLiteral("first.txt"));
    QCOMPARE(FileDialogFolder::GetSaveFileName(&parent, QStringLiteral("Export"), QStringLiteral("Text (*.txt)")),
             chosenFolder + QStringLiteral("/first.txt"));
    // The next dialog opens where the last file went; a cancel changes nothing.
    answer(QString());
    QCOMPARE(FileDialogFolder::GetSaveFileName(&parent, QStringLiteral("Export"), QStringLiteral("Text (*.txt)")),
             QString());
    // A third dialog shows that the cancel of the second did not make the remembered folder be
    // forgotten.
    answer(QString());
    FileDialogFolder::GetSaveFileName(&parent, QStringLiteral("Export"), QStringLiteral("Text (*.txt)"));
    QCOMPARE(opened.size(), 3);
    QCOMPARE(QDir(opened[0]), QDir(m_documents));
    QCOMPARE(QDir(opened[1]), QDir(chosenFolder));
    QCOMPARE(QDir(opened[2]), QDir(chosenFolder));
}

// chosenFilter is an index into the filters, and "saved" is the file name expected in Documents.
// An extension is added only when the name has none and the filter names one: "office" becomes
// "office.qxc", while "office.json" stays as typed.
void TestFileDialogFolder::saveDialogAddsExtension_data()
{
    QTest::addColumn<QString>("filters");
    QTest::addColumn<int>("chosenFilter");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("saved");
    const QString configurations = QStringLiteral("Конфигурации сети (*.qxc);;Все файлы (*)");
    const QString csv = QStringLiteral("CSV-файлы (*.csv);;Все файлы (*.*)");
    QTest::newRow("configuration") << configurations << 0 << "office"
                                   << "office.qxc";
    QTest::newRow("extension typed") << configurations << 0 << "office.qxc"
                                     << "office.qxc";
    QTest::newRow("other extension typed") << configurations << 0 << "office.json"
                                           << "office.json";
    // Index 1 is the filter for all files, which offers no extension to add; the "*.*" row below
    // checks the same for the other spelling.
    QTest::newRow("any file") << configurations << 1 << "office"
                              << "office";
    QTest::newRow("CSV") << csv << 0 << "table"
                         << "table.csv";
    QTest::newRow("all files with dot star") << csv << 1 << "table"
                                             << "table";
    // With "*.txt *.text" the first pattern supplies the extension.
    QTest::newRow("first of two patterns") << "Тексты (*.txt *.text)" << 0 << "notes"
                                           << "notes.txt";
}

void TestFileDialogFolder::saveDialogAddsExtension()
{
    QFETCH(QString, filters);
    QFETCH(int, chosenFilter);
    QFETCH(QString, typed);
    QFETCH(QString, saved);
    QVERIFY(QDir().mkpath(m_documents));
    QWidget parent;
    ModalBoxAnswerer answerer;
    answerer.HandleNextDialog([&](QWidget* widget) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        QVERIFY(dialog);
        // The operator picks the filter in the dialog, which tells the choice by its signal.
        const QString filter = dialog->nameFilters().value(chosenFilter);
        dialog->selectNameFilter(filter);
        emit dialog->filterSelected(filter);
        dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(typed);
        QMetaObject::invokeMethod(dialog, "accept");
    });
    // Nothing is remembered after init(), so the dialog starts in Documents and the bare typed
    // name lands there.
    QCOMPARE(FileDialogFolder::GetSaveFileName(&parent, QStringLiteral("Save"), filters),
             m_documents + QLatin1Char('/') + saved);
}

// "office" becomes "office.qxc", which exists: the dialog asks before replacing it.
void TestFileDialogFolder::addedExtensionAsksBeforeReplacing()
{
    QVERIFY(QDir().mkpath(m_documents));
    QFile existing(m_documents + QStringLiteral("/office.qxc"));
    QVERIFY(existing.open(QIODevice::WriteOnly));
    // An empty file is enough, as only its existence matters.
    existing.close();
    QWidget parent;
    ModalBoxAnswerer answerer;
    // Prepared ahead, since the question comes up while GetSaveFileName() is still running.
    answerer.AnswerBoxes(QMessageBox::Yes);
    answerer.HandleNextDialog([](QWidget* widget) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        QVERIFY(dialog);
        dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("office"));
        // From the dialog's own loop, where the question can be answered.
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
    });
    QCOMPARE(
        FileDialogFolder::GetSaveFileName(&parent, QStringLiteral("Save"), QStringLiteral("Конфигурации сети (*.qxc)")),
        existing.fileName());
    QCOMPARE(answerer.SeenBoxes().size(), 1);
    // Only "office" was typed, so the full name in the question proves that the extension was
    // added before the check for an existing file.
    QVERIFY2(answerer.SeenBoxes().first().text.contains(QStringLiteral("office.qxc")),
             qPrintable(answerer.SeenBoxes().first().text));
}

QTEST_MAIN(TestFileDialogFolder)
#include "tst_filedialogfolder.moc"
