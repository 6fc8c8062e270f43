/*
 * Tests the language table, the loading of translation files, the language dialog and the stored
 * choice for the next start, mostly through data-driven Qt Test slots. Loading cases point
 * QUAXEL_PROGRAM_DIR at a folder tree, call LoadTranslation, then check the current code and often
 * a translated text. Start-up cases run a helper process instead and read the key=value lines it
 * prints. The environment variable, the current code and the installed translators carry over from
 * slot to slot, so slot order matters; the settings are cleared before each case.
 */
#include "CDialog_LangSelection.h"
#include "CLanguages.h"
#include "ModalBoxAnswerer.h"
#include "TestPaths.h"

#include <QComboBox>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Holds the English name of the language, such as "Russian", not its code "ru".
const QString LanguageKey = QStringLiteral("Languages/Language");

// A program folder with the given language folders, each with its files.
QString MakeProgramFolder(const QString& name, const QMap<QString, QMap<QString, QByteArray>>& languages)
{
    // Nothing is deleted first, so callers that need different contents must pass different names,
    // or files of an earlier case would still be there.
    const QString folder = TestPaths::Scratch() + QLatin1Char('/') + name;
    // The extra "program" level leaves room for a Languages folder beside the program, which
    // folderBesideProgram needs. It is created even when `languages` is empty.
    QDir().mkpath(folder + QStringLiteral("/program"));
    for (auto language = languages.cbegin(); language != languages.cend(); ++language) {
        const QString codeFolder = folder + QStringLiteral("/program/Languages/") + language.key();
        QDir().mkpath(codeFolder);
        // The iterator's arrow reaches the inner map of file names to contents. With {"en":
        // {"test.qm": bytes}} this writes program/Languages/en/test.qm; an empty inner map leaves
        // an empty language folder.
        for (auto file = language->cbegin(); file != language->cend(); ++file) {
            QFile out(codeFolder + QLatin1Char('/') + file.key());
            if (out.open(QIODevice::WriteOnly))
                out.write(file.value());
        }
    }
    return folder + QStringLiteral("/program");
}

// Gives an empty array when the file can't be read, which initTestCase turns into a failure before
// any case depends on it.
QByteArray TestTranslation()
{
    QFile file(QStringLiteral(LANGUAGES_TEST_QM));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The Russian source text is itself the lookup key, and Qt returns it unchanged when no installed
// translator knows it. The result therefore tells whether a translation is in force: Russian means
// none, "Test interface language" means the test file.
QString TranslatedTitle()
{
    return QCoreApplication::translate("Dialog_LangSelection", "Язык интерфейса");
}

// What the language dialog showed when it opened.
struct DialogSeen
{
    // Kept only to compare the address with the parent handed to SelectLanguage.
    QWidget* parent = nullptr;
    QStringList listed;
    QString preselected;
};

// Records the language dialog, picks `name` and presses OK (or Cancel) from a
// timer, so that the box OK may open is answered too.
void AnswerLanguageDialog(ModalBoxAnswerer* answerer, const QString& name, bool ok, DialogSeen* seen)
{
    // The lambda runs later, so it copies `name` and `ok`, but `seen` stays a pointer and must
    // outlive the dialog.
    answerer->HandleNextDialog([=](QWidget* widget) {
        seen->parent = widget->parentWidget();
        // Widgets are found by object name, so renaming one in the dialog needs the same change
        // here. The Cancel button is the one called "pushButton".
        auto* combo = widget->findChild<QComboBox*>(QStringLiteral("m_Combo_LanguageNames"));
        for (int i = 0; i < combo->count(); ++i)
            seen->listed.append(combo->itemText(i));
        // Read before the next line changes the selection, or it would report the picked name
        // instead of the one the dialog opened with.
        seen->preselected = combo->currentText();
        combo->setCurrentText(name);
        auto* button =
            widget->findChild<QPushButton*>(ok ? QStringLiteral("m_Button_OK") : QStringLiteral("pushButton"));
        // The button is the timer's context object, so the click is dropped if the dialog is
        // destroyed first.
        QTimer::singleShot(0, button, &QPushButton::click);
    });
}

} // namespace

// The language table, loading of translation files, the start-up choice
// (each case in a process of its own) and the choice for the next start.
class TestLanguages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test calls this before each test function, and before each row of a data-driven one.
    void init();
    void table_data();
    void table();
    void startupChoice_data();
    void startupChoice();
    void loadSwitchesTexts();
    // Needs a language to be current already. Slots run in declaration order, so loadSwitchesTexts
    // provides it.
    void corruptFileKeepsLanguage();
    void emptyFolderLoads();
    void folderBesideProgram();
    void missingFolders_data();
    void missingFolders();
    void dialogPreselectsCurrent();
    void selectForNextStart_data();
    void selectForNextStart();
    void stagedTranslations_data();
    void stagedTranslations();
};

void TestLanguages::initTestCase()
{
    // The two names select the store that a default-constructed QSettings opens, so they must be
    // set before init() first clears it.
    QCoreApplication::setOrganizationName(QStringLiteral("Zelvane-group"));
    QCoreApplication::setApplicationName(QStringLiteral("Quaxel"));
    QVERIFY2(!TestTranslation().isEmpty(), LANGUAGES_TEST_QM);
    // No language is current until the first successful load, so this check has to come ahead of
    // every slot that loads one.
    QCOMPARE(CLanguages::CurrentLanguageCode(), QString());
}

void TestLanguages::init()
{
    // Rows that expect an unset key rely on this. It doesn't reset the current language or the
    // environment.
    QSettings().clear();
}

void TestLanguages::table_data()
{
    // clang-format off
    QTest::addColumn<QString>("lookup");
    // What `key` means depends on `lookup`: a resource name, an English or native name, or a code.
    // A key the table lacks is expected to give an empty string.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    QTest::newRow("resource ru") << "resource" << "language_russian" << "ru";
    QTest::newRow("resource en") << "resource" << "language_english" << "en";
    QTest::newRow("resource unknown") << "resource" << "language_german" << "";
    QTest::newRow("english ru") << "english" << "Russian" << "ru";
    QTest::newRow("english en") << "english" << "English" << "en";
    QTest::newRow("english is case-sensitive") << "english" << "english" << "";
    QTest::newRow("english French") << "english" << "French" << "";
    QTest::newRow("native ru") << "native" << "Русский" << "ru";
    QTest::newRow("native en") << "native" << "English" << "en";
    // "Russian" is a valid English name, so this row shows that the native lookup doesn't fall
    // back to English names.
    QTest::newRow("native unknown") << "native" << "Russian" << "";
    QTest::newRow("code to english ru") << "englishByCode" << "ru" << "Russian";
    QTest::newRow("code to english en") << "englishByCode" << "en" << "English";
    QTest::newRow("code to english unknown") << "englishByCode" << "de" << "";
    QTest::newRow("code to native ru") << "nativeByCode" << "ru" << "Русский";
    QTest::newRow("code to native en") << "nativeByCode" << "en" << "English";
    QTest::newRow("code to native empty") << "nativeByCode" << "" << "";
    // clang-format on
}

void TestLanguages::table()
{
    QFETCH(QString, lookup);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    const CLanguages languages;
    QString result;
    if (lookup == QLatin1String("resource"))
        result = languages.CodeByResourceName(key);
    else if (lookup == QLatin1String("english"))
        result = languages.CodeByEnglishName(key);
    else if (lookup == QLatin1String("native"))
        result = languages.CodeByNativeName(key);
    else if (lookup == QLatin1String("englishByCode"))
        result = languages.EnglishNameByCode(key);
    else
        result = languages.NativeNameByCode(key);
    // QString equality treats null and empty alike, so either passes for a failed lookup.
    QCOMPARE(result, expected);
    // The order matters to the dialog: a name it doesn't know leaves index 0 selected, which is
    // English.
    QCOMPARE(languages.NativeNames(), QStringList({QStringLiteral("English"), QStringLiteral("Русский")}));
    QCOMPARE(CLanguages::DefaultLanguageName(), QStringLiteral("English"));
}

void TestLanguages::startupChoice_data()
{
    // clang-format off
    QTest::addColumn<QString>("locale");
    // The rows fix the precedence: the installer's choice, then the stored language, then the
    // locale, then English. A source that is unset or names no known language passes the decision
    // on to the next.
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("storedLanguage");
    // An empty string means the key exists but is blank, "<unset>" that it is absent. The
    // installer's choice is blanked after use, so it can't override a later choice by the user.
    QTest::addColumn<QString>("storedSetup");
    // "-" leaves a key unset.
    QTest::newRow("installer's choice wins once")
        << "ru_RU.UTF-8" << "language_english" << "Russian" << "en" << "English" << "";
    // "language_klingon" isn't in the table, so the stored "Russian" gives "ru" despite the German
    // locale. The setup key is blanked all the same.
    QTest::newRow("installer's unknown choice falls through")
        << "de_DE.UTF-8" << "language_klingon" << "Russian" << "ru" << "Russian" << "";
    QTest::newRow("installer's Russian over stored English")
        << "de_DE.UTF-8" << "language_russian" << "English" << "ru" << "Russian" << "";
    QTest::newRow("stored language over locale")
        << "de_DE.UTF-8" << "-" << "Russian" << "ru" << "Russian" << "<unset>";
    QTest::newRow("empty setup key is not consumed")
        << "ru_RU.UTF-8" << "" << "English" << "en" << "English" << "";
    QTest::newRow("Russian locale") << "ru_RU.UTF-8" << "-" << "-" << "ru" << "Russian" << "<unset>";
    QTest::newRow("German locale") << "de_DE.UTF-8" << "-" << "-" << "en" << "English" << "<unset>";
    // "French" isn't in the table, so the Russian locale decides, and the unknown name is
    // overwritten with "Russian".
    QTest::newRow("unknown stored name: locale decides")
        << "ru_RU.UTF-8" << "-" << "French" << "ru" << "Russian" << "<unset>";
    QTest::newRow("C locale: default") << "C" << "-" << "-" << "en" << "English" << "<unset>";
    // clang-format on
}

void TestLanguages::startupChoice()
{
    QFETCH(QString, locale);
    QFETCH(QString, setup);
    QFETCH(QString, language);
    QFETCH(QString, code);
    QFETCH(QString, storedLanguage);
    QFETCH(QString, storedSetup);

    // A fresh configuration folder for each row keeps the child's settings apart from those of
    // other rows and of this process.
    QTemporaryDir config(TestPaths::Scratch() + QStringLiteral("/config-XXXXXX"));
    QVERIFY(config.isValid());
    // Empty language folders are enough here, because a folder without translation files still
    // loads, as emptyFolderLoads checks.
    const QString program =
        MakeProgramFolder(QStringLiteral("startup"), {{QStringLiteral("ru"), {}}, {QStringLiteral("en"), {}}});
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    env.insert(QStringLiteral("QUAXEL_PROGRAM_DIR"), program);
    // LC_ALL takes precedence over LANG and the other LC_ variables, so the row's locale holds
    // whatever the tester's own is.
    env.insert(QStringLiteral("LC_ALL"), locale);
    env.insert(QStringLiteral("LANG"), locale);
    // Qt consults LANGUAGE for the preferred interface languages, so an inherited value could
    // outweigh the row's locale.
    env.remove(QStringLiteral("LANGUAGE"));
    env.remove(QStringLiteral("LC_MESSAGES"));

    QProcess child;
    child.setProcessEnvironment(env);
    // Both arguments are passed as they stand, "-" and the empty string included; the child tells
    // the two apart.
    child.start(QStringLiteral(LANGUAGES_INITCHILD), {setup, language});
    QVERIFY(child.waitForFinished(30000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    const QStringList lines = QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char('\n'));
    QMap<QString, QString> result;
    // Splits at the first "=", so "code=ru" stores "ru" under "code" and a value may itself
    // contain "=". Lines with no "=" or no key are skipped.
    for (const QString& line : lines) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals > 0)
            result.insert(line.left(equals), line.mid(equals + 1));
    }
    // The "locale" line serves as proof that the child reported at all; without it the failure
    // message shows the child's error output.
    QVERIFY2(result.contains(QStringLiteral("locale")), child.readAllStandardError().constData());
    QCOMPARE(result.value(QStringLiteral("code")), code);
    QCOMPARE(result.value(QStringLiteral("language")), storedLanguage);
    QCOMPARE(result.value(QStringLiteral("setup")), storedSetup);
}

void TestLanguages::loadSwitchesTexts()
{
    const QString program = MakeProgramFolder(
        QStringLiteral("switch"), {{QStringLiteral("en"), {{QStringLiteral("test.qm"), TestTranslation()}}}});
    qputenv("QUAXEL_PROGRAM_DIR", program.toLocal8Bit());
    // Holds only while no translation has been loaded in this process, so this slot must run
    // before the others that load one.
    QCOMPARE(TranslatedTitle(), QStringLiteral("Язык интерфейса"));
    QVERIFY(CLanguages::LoadTranslation(QStringLiteral("en")));
    QCOMPARE(CLanguages::CurrentLanguageCode(), QStringLiteral("en"));
    QCOMPARE(TranslatedTitle(), QStringLiteral("Test interface language"));
    // Built after the load, so its title is looked up through the new translator.
    CDialog_LangSelection dialog(CLanguages().NativeNames(), QStringLiteral("English"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Test interface language"));
    // Loading again replaces the earlier translators rather than stacking them.
    QVERIFY(CLanguages::LoadTranslation(QStringLiteral("en")));
    // The folder holds one .qm file, so one translator should be a direct child of the application
    // object. Two would mean that the first load's translator had stayed.
    QCOMPARE(QCoreApplication::instance()->findChildren<QTranslator*>(Qt::FindDirectChildrenOnly).size(), 1);
}

void TestLanguages::corruptFileKeepsLanguage()
{
    QVERIFY(!CLanguages::CurrentLanguageCode().isEmpty());
    const QString before = CLanguages::CurrentLanguageCode();
    // One file is valid and one is not, so the case shows that a single bad file rejects the whole
    // language rather than being skipped.
    const QString program = MakeProgramFolder(
        QStringLiteral("corrupt"), {{QStringLiteral("ru"),
                                     {{QStringLiteral("a.qm"), TestTranslation()},
                                      {QStringLiteral("broken.qm"), QByteArray("not a translation file")}}}});
    qputenv("QUAXEL_PROGRAM_DIR", program.toLocal8Bit());
    QVERIFY(!CLanguages::LoadTranslation(QStringLiteral("ru")));
    QCOMPARE(CLanguages::CurrentLanguageCode(), before);
}

void TestLanguages::emptyFolderLoads()
{
    // Russian can do without files because the interface's source texts are Russian.
    const QString program = MakeProgramFolder(QStringLiteral("empty"), {{QStringLiteral("ru"), {}}});
    qputenv("QUAXEL_PROGRAM_DIR", program.toLocal8Bit());
    QVERIFY(CLanguages::LoadTranslation(QStringLiteral("ru")));
    QCOMPARE(CLanguages::CurrentLanguageCode(), QStringLiteral("ru"));
    // The earlier language's translators are gone.
    QCOMPARE(TranslatedTitle(), QStringLiteral("Язык интерфейса"));
}

void TestLanguages::folderBesideProgram()
{
    // The empty map creates the program folder without a Languages folder inside, so only the one
    // beside it can be found.
    const QString program = MakeProgramFolder(QStringLiteral("beside"), {});
    QVERIFY(QDir().mkpath(program + QStringLiteral("/../Languages/en")));
    // QFile::copy doesn't overwrite and returns false if the target exists, so the scratch folder
    // must not still hold this file.
    QVERIFY(QFile::copy(QStringLiteral(LANGUAGES_TEST_QM), program + QStringLiteral("/../Languages/en/test.qm")));
    qputenv("QUAXEL_PROGRAM_DIR", program.toLocal8Bit());
    QVERIFY(CLanguages::LoadTranslation(QStringLiteral("en")));
    QCOMPARE(CLanguages::CurrentLanguageCode(), QStringLiteral("en"));
    QCOMPARE(TranslatedTitle(), QStringLiteral("Test interface language"));
}

void TestLanguages::missingFolders_data()
{
    QTest::addColumn<bool>("withLanguages");
    QTest::newRow("no Languages folder") << false;
    QTest::newRow("no folder for the code") << true;
}

void TestLanguages::missingFolders()
{
    QFETCH(bool, withLanguages);
    const QString before = CLanguages::CurrentLanguageCode();
    // Each row has its own folder, since a Languages folder left by one would defeat the other.
    const QString name = withLanguages ? QStringLiteral("nocode") : QStringLiteral("nolanguages");
    QMap<QString, QMap<QString, QByteArray>> languages;
    if (withLanguages)
        languages.insert(QStringLiteral("en"), {});
    const QString program = MakeProgramFolder(name, languages);
    qputenv("QUAXEL_PROGRAM_DIR", program.toLocal8Bit());
    QVERIFY(!CLanguages::LoadTranslation(QStringLiteral("ru")));
    // folderBesideProgram left "en" current, so a mistaken switch to "ru" would show here.
    QCOMPARE(CLanguages::CurrentLanguageCode(), before);
}

void TestLanguages::dialogPreselectsCurrent()
{
    const QStringList names = CLanguages().NativeNames();
    CDialog_LangSelection russian(names, QStringLiteral("Русский"));
    auto* combo = russian.findChild<QComboBox*>(QStringLiteral("m_Combo_LanguageNames"));
    QCOMPARE(combo->currentText(), QStringLiteral("Русский"));
    QVERIFY(russian.findChild<QPushButton*>(QStringLiteral("m_Button_OK"))->isDefault());
    QVERIFY(!(russian.windowFlags() & Qt::WindowContextHelpButtonHint));
    // A preselected entry isn't yet a choice: the name is empty while the dialog hasn't been
    // accepted.
    QCOMPARE(russian.SelectedName(), QString());
    CDialog_LangSelection unknown(names, QStringLiteral("Deutsch"));
    QCOMPARE(unknown.findChild<QComboBox*>(QStringLiteral("m_Combo_LanguageNames"))->currentIndex(), 0);
}

void TestLanguages::selectForNextStart_data()
{
    // clang-format off
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("pick");
    QTest::addColumn<bool>("ok");
    // The dialog lists native names, while `stored` and `storedAfter` hold English ones: stored
    // "Russian" preselects "Русский".
    QTest::addColumn<QString>("expectedCurrent");
    // The restart message is expected only when OK confirms a language other than the current
    // setting.
    QTest::addColumn<bool>("message");
    QTest::addColumn<QString>("storedAfter");
    // "-" for a key that is unset before or after.
    QTest::newRow("other language") << "English" << "Русский" << true << "English" << true << "Russian";
    QTest::newRow("back to English") << "Russian" << "English" << true << "Русский" << true << "English";
    QTest::newRow("same language") << "Russian" << "Русский" << true << "Русский" << false << "Russian";
    // Confirming the default writes nothing, so the key stays absent rather than becoming
    // "English".
    QTest::newRow("unset key means English") << "-" << "English" << true << "English" << false << "-";
    QTest::newRow("unset key, pick Russian") << "-" << "Русский" << true << "English" << true << "Russian";
    QTest::newRow("cancel") << "English" << "Русский" << false << "English" << false << "English";
    // clang-format on
}

void TestLanguages::selectForNextStart()
{
    QFETCH(QString, stored);
    QFETCH(QString, pick);
    QFETCH(bool, ok);
    QFETCH(QString, expectedCurrent);
    QFETCH(bool, message);
    QFETCH(QString, storedAfter);
    if (stored != QLatin1String("-"))
        QSettings().setValue(LanguageKey, stored);
    const QString codeBefore = CLanguages::CurrentLanguageCode();

    QWidget parent;
    ModalBoxAnswerer answerer;
    DialogSeen seen;
    // Both answers must be arranged before SelectLanguage, which returns only once the dialog and
    // any message box have been closed.
    AnswerLanguageDialog(&answerer, pick, ok, &seen);
    answerer.AnswerBoxes(QMessageBox::Ok);
    CLanguages::SelectLanguage(&parent);

    QCOMPARE(seen.parent, &parent);
    QCOMPARE(seen.listed, QStringList({QStringLiteral("English"), QStringLiteral("Русский")}));
    QCOMPARE(seen.preselected, expectedCurrent);
    const QList<ModalBoxAnswerer::Seen>& boxes = answerer.SeenBoxes();
    QCOMPARE(boxes.size(), message ? 1 : 0);
    if (message) {
        // The Russian source texts are expected although "en" is the current code, so the test
        // translation must not contain these strings.
        QCOMPARE(boxes.at(0).title, QStringLiteral("Выбор языка"));
        QCOMPARE(boxes.at(0).text, QStringLiteral("Язык интерфейса будет изменен при следующем запуске программы."));
    }
    const QSettings settings;
    if (storedAfter == QLatin1String("-"))
        QVERIFY(!settings.contains(LanguageKey));
    else
        QCOMPARE(settings.value(LanguageKey).toString(), storedAfter);
    // The choice changes only the stored name; the running program keeps its language.
    QCOMPARE(CLanguages::CurrentLanguageCode(), codeBefore);
}

void TestLanguages::stagedTranslations_data()
{
    // clang-format off
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("context");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("expected");
    QTest::newRow("Qt's own Russian buttons") << "ru" << "QPlatformTheme" << "Cancel" << "Отмена";
    // The expected text differs from the test file's "Test interface language", so a test
    // translation loaded by mistake would fail this row.
    QTest::newRow("our English texts") << "en" << "Dialog_LangSelection" << "Язык интерфейса" << "Interface language";
    // The menu item and the window it opens carry one name.
    QTest::newRow("compatibility menu") << "en" << "MainWindow" << "Настройки совместимости с SNMPc..."
                                        << "SNMPc compatibility settings...";
    QTest::newRow("compatibility window") << "en" << "SNMPcHubnamesDlg" << "Настройки совместимости с SNMPc"
                                          << "SNMPc compatibility settings";
    // clang-format on
}

void TestLanguages::stagedTranslations()
{
    QFETCH(QString, code);
    QFETCH(QString, context);
    QFETCH(QString, source);
    QFETCH(QString, expected);
    // Loads from the staged program folder instead of a tree built for the case.
    qputenv("QUAXEL_PROGRAM_DIR", TestPaths::StageDir().toLocal8Bit());
    QVERIFY(CLanguages::LoadTranslation(code));
    QCOMPARE(CLanguages::CurrentLanguageCode(), code);
    // The temporary UTF-8 arrays live until the end of the full expression, so the raw pointers
    // stay valid throughout the lookup.
    QCOMPARE(QCoreApplication::translate(context.toUtf8().constData(), source.toUtf8().constData()), expected);
}

QTEST_MAIN(TestLanguages)
#include "tst_languages.moc"
