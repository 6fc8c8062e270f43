/*
 * Checks that the settings dialog shows the stored values, refuses an empty file name, and writes
 * to CSettings on OK but not on Cancel. Before each run init() resets the store; a typical test
 * then builds its own CSettings and dialog, fills the widgets through Form, clicks a button and
 * reads the settings back through ValuesOf(). Modal windows opened by a click are answered by a
 * handler that has to be set up before that click. The last test reaches the dialog through
 * EditSettings(), with the main window supplied by a fake kernel.
 */
#include "CSettings.h"
#include "CSettingsDialog.h"
#include "FakeKernel.h"
#include "ModalBoxAnswerer.h"
#include "TestPaths.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QToolButton>
#include <QtTest>

namespace {

// Member order matters: the braced lists in ValuesOf() and in the tests fill this by position, and
// three of the four members are bool, so a swapped pair would still compile.
struct Values
{
    QString fileName;
    bool eventLogAutoSave;
    bool configAutoLoad;
    bool configAutoSave;
};

Values ValuesOf(CSettings& settings)
{
    return {settings.GetEventLogFileName(), settings.GetEventLogAutoSave(), settings.GetLastConfigAutoLoad(),
            settings.GetLastConfigAutoSave()};
}

// The dialog's fields, found by their object names.
struct Form
{
    // findChild() returns null when no child has both the type and the object name, so these names
    // have to match the dialog's. The dialog owns the widgets, so a Form is usable only while its
    // dialog lives.
    explicit Form(QWidget* dialog)
        : fileName(dialog->findChild<QLineEdit*>("editEventLogFileName"))
        , eventLogAutoSave(dialog->findChild<QCheckBox*>("checkEventLogAutoSave"))
        , configAutoLoad(dialog->findChild<QCheckBox*>("checkLastConfigAutoLoad"))
        , configAutoSave(dialog->findChild<QCheckBox*>("checkLastConfigAutoSave"))
        , pick(dialog->findChild<QToolButton*>("buttonPickEventLogFileName"))
        , ok(dialog->findChild<QPushButton*>("buttonOK"))
        , cancel(dialog->findChild<QPushButton*>("buttonCancel"))
    {
    }

    void Fill(const Values& values) const
    {
        fileName->setText(values.fileName);
        eventLogAutoSave->setChecked(values.eventLogAutoSave);
        configAutoLoad->setChecked(values.configAutoLoad);
        configAutoSave->setChecked(values.configAutoSave);
    }

    QLineEdit* fileName;
    QCheckBox* eventLogAutoSave;
    QCheckBox* configAutoLoad;
    QCheckBox* configAutoSave;
    QToolButton* pick;
    QPushButton* ok;
    QPushButton* cancel;
};

// A failing QCOMPARE returns only from this helper, not from the test that called it. Callers
// therefore make this their last statement, so nothing runs on after a mismatch.
void CompareValues(const Values& actual, const Values& expected)
{
    QCOMPARE(actual.fileName, expected.fileName);
    QCOMPARE(actual.eventLogAutoSave, expected.eventLogAutoSave);
    QCOMPARE(actual.configAutoLoad, expected.configAutoLoad);
    QCOMPARE(actual.configAutoSave, expected.configAutoSave);
}

} // namespace

class TestSettingsDialog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void formShowsSettings();
    void emptyFileNameRefused();
    void okStoresEverything_data();
    void okStoresEverything();
    void cancelStoresNothing();
    void pickFileName_data();
    void pickFileName();
    void editSettingsRunsOnMainWindow();

private:
    QString m_programFolder;
    QString m_documents;
};

void TestSettingsDialog::initTestCase()
{
    // The store is cleared and written: only this run's private config folder may be touched.
    QVERIFY(!qEnvironmentVariableIsEmpty("XDG_CONFIG_HOME"));
    // A default-constructed QSettings takes its location from these two names, so they are set
    // before init() first opens the store.
    QCoreApplication::setOrganizationName(QStringLiteral("Zelvane-group"));
    QCoreApplication::setApplicationName(QStringLiteral("Quaxel"));
    m_programFolder = TestPaths::Scratch() + QStringLiteral("/program");
    QVERIFY(QDir().mkpath(m_programFolder));
    qputenv("QUAXEL_PROGRAM_DIR", m_programFolder.toUtf8());
    // A home of the test's own, with a documents folder.
    const QString home = TestPaths::Scratch() + QStringLiteral("/home");
    m_documents = home + QStringLiteral("/Documents");
    QVERIFY(QDir().mkpath(m_documents));
    // On Unix, Qt takes the home folder from HOME. It is redirected before any dialog exists, so
    // the documents folder expected by pickFileName() is the one created above.
    qputenv("HOME", home.toUtf8());
}

void TestSettingsDialog::init()
{
    // QtTest calls init() before each test function and again before each data row, so values
    // stored by one row don't leak into the next.
    QSettings store;
    store.clear();
    store.setValue("EventLogFileName", "/var/log/quaxel/events.log");
    store.setValue("LastConfigAutoLoad", 0);
    store.sync();
}

void TestSettingsDialog::formShowsSettings()
{
    CSettings settings;
    CSettingsDialog dialog(&settings, nullptr);
    const Form form(&dialog);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Настройки"));
    QCOMPARE(dialog.size(), QSize(423, 290));
    QCOMPARE(form.fileName->text(), QStringLiteral("/var/log/quaxel/events.log"));
    // init() writes no value for this box or for configAutoSave, so both show what CSettings
    // reports when nothing is stored: on. Only configAutoLoad has a stored 0.
    QVERIFY(form.eventLogAutoSave->isChecked());
    QVERIFY(!form.configAutoLoad->isChecked());
    QVERIFY(form.configAutoSave->isChecked());
}

void TestSettingsDialog::emptyFileNameRefused()
{
    CSettings settings;
    const Values before = ValuesOf(settings);
    CSettingsDialog dialog(&settings, nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    const Form form(&dialog);
    // Each of the four values differs from the stored state (a file name, true, false, true), so a
    // partial write would show up in the final comparison.
    form.Fill({QString(), false, true, false});
    // Focus starts away from the file name field, so finding it there later proves that the dialog
    // moved it.
    form.ok->setFocus();

    ModalBoxAnswerer answerer;
    // click() runs its handlers before it returns, so the answer has to be arranged first or a
    // modal box would hold the test there.
    answerer.AnswerBoxes(QMessageBox::Ok);
    form.ok->click();

    QCOMPARE(answerer.SeenBoxes().size(), 1);
    QCOMPARE(answerer.SeenBoxes().at(0).title, QStringLiteral("Ошибка ввода"));
    QCOMPARE(answerer.SeenBoxes().at(0).text, QStringLiteral("Следует ввести имя файла."));
    QCOMPARE(dialog.focusWidget(), form.fileName);
    QVERIFY(dialog.isVisible());
    // Rejected is also the result of a dialog that was never closed, so the visibility check above
    // is what shows that it stayed open.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    CompareValues(ValuesOf(settings), before);
}

void TestSettingsDialog::okStoresEverything_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("eventLogAutoSave");
    QTest::addColumn<bool>("configAutoLoad");
    QTest::addColumn<bool>("configAutoSave");

    QTest::newRow("all off") << "/tmp/events.log" << false << false << false;
    QTest::newRow("all on") << "/tmp/events.log" << true << true << true;
    // The flags start as true, false, true. This row flips all three, while the next one leaves
    // them as they are and changes only the file name.
    QTest::newRow("backslashes kept") << "C:\\Logs\\events.log" << false << true << false;
    QTest::newRow("spaces kept") << " events .log " << true << false << true;
}

void TestSettingsDialog::okStoresEverything()
{
    QFETCH(QString, fileName);
    QFETCH(bool, eventLogAutoSave);
    QFETCH(bool, configAutoLoad);
    QFETCH(bool, configAutoSave);
    const Values typed{fileName, eventLogAutoSave, configAutoLoad, configAutoSave};

    CSettings settings;
    CSettingsDialog dialog(&settings, nullptr);
    const Form form(&dialog);
    form.Fill(typed);
    form.ok->click();

    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    CompareValues(ValuesOf(settings), typed);
}

void TestSettingsDialog::cancelStoresNothing()
{
    CSettings settings;
    const Values before = ValuesOf(settings);
    CSettingsDialog dialog(&settings, nullptr);
    const Form form(&dialog);
    form.Fill({QStringLiteral("/tmp/other.log"), false, true, false});
    form.cancel->click();

    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    CompareValues(ValuesOf(settings), before);
}

void TestSettingsDialog::pickFileName_data()
{
    // The file named in the field when the picker opens.
    QTest::addColumn<QString>("named");
    QTest::addColumn<bool>("choose");
    // The column holds a keyword, not a path, because pickFileName() builds the path from the
    // scratch folder.
    QTest::newRow("chosen") << QStringLiteral("existing") << true;
    QTest::newRow("cancelled") << QStringLiteral("existing") << false;
    // This row uses /var/log/quaxel/events.log and relies on that folder not existing on the
    // machine running the test.
    QTest::newRow("named folder missing") << QStringLiteral("missing") << true;
}

void TestSettingsDialog::pickFileName()
{
    QFETCH(QString, named);
    QFETCH(bool, choose);
    const QString stored = QStringLiteral("/var/log/quaxel/events.log");
    const QString logs = TestPaths::Scratch() + QStringLiteral("/logs");
    QVERIFY(QDir().mkpath(logs));
    const bool existing = named == QLatin1String("existing");
    // In the "existing" rows the typed path differs from the stored one, so the picker's folder
    // has to come from the field and not from the settings. Only the folder is created, not
    // events.log.
    const QString typed = existing ? logs + QStringLiteral("/events.log") : stored;
    // Never the program's folder: the named file's own folder, else the documents folder.
    const QString expectedFolder = existing ? logs : m_documents;
    const QString chosen = m_documents + QStringLiteral("/picked.log");

    CSettings settings;
    CSettingsDialog dialog(&settings, nullptr);
    dialog.show();
    const Form form(&dialog);
    form.fileName->setText(typed);

    ModalBoxAnswerer answerer;
    // The handler only records its findings, because a failing QVERIFY inside the lambda would
    // leave the lambda and not the test. The flag stays false if no picker appears.
    bool asExpected = false;
    QString opened;
    answerer.HandleNextDialog([&](QWidget* widget) {
        auto* picker = qobject_cast<QFileDialog*>(widget);
        if (!picker) {
            widget->close();
            return;
        }
        // Read before selectFile(), which can move the picker to the folder of the chosen file.
        opened = picker->directory().absolutePath();
        asExpected =
            picker->parentWidget() == &dialog && picker->windowTitle() == QStringLiteral("Файл журнала событий")
            && picker->nameFilters() == QStringList{QStringLiteral("Все файлы (*.*)")}
            && picker->acceptMode() == QFileDialog::AcceptSave && picker->testOption(QFileDialog::DontConfirmOverwrite);
        if (choose) {
            picker->selectFile(chosen);
            // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so
            // the cast still reaches the picker's own version.
            static_cast<QDialog*>(picker)->accept();
        } else {
            picker->reject();
        }
    });
    form.pick->click();

    QVERIFY(asExpected);
    QCOMPARE(QDir(opened), QDir(expectedFolder));
    QCOMPARE(form.fileName->text(), choose ? chosen : typed);
    // Picking changes only the field. OK is never clicked here, so the settings keep the old name.
    QCOMPARE(settings.GetEventLogFileName(), stored);
}

void TestSettingsDialog::editSettingsRunsOnMainWindow()
{
    QWidget mainWindow;
    FakeKernel kernel;
    kernel.mainWindow = &mainWindow;
    CSettings settings;
    settings.SetKernel(&kernel);

    ModalBoxAnswerer answerer;
    QWidget* parent = nullptr;
    answerer.HandleNextDialog([&](QWidget* dialog) {
        parent = dialog->parentWidget();
        const Form form(dialog);
        form.fileName->setText(QStringLiteral("/tmp/edited.log"));
        form.ok->click();
    });
    // The handler runs while this call is in progress, so parent and the new file name can be
    // checked as soon as it returns.
    settings.EditSettings();

    QCOMPARE(parent, &mainWindow);
    QCOMPARE(settings.GetEventLogFileName(), QStringLiteral("/tmp/edited.log"));
}

// The test class is declared in a .cpp file, so the moc output has to be included below for its
// meta-object code to be built.
QTEST_MAIN(TestSettingsDialog)
#include "tst_settingsdialog.moc"
