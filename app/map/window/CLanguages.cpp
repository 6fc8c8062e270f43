/*
 * Chooses the interface language at start, remembers it in QSettings and installs its Qt
 * translators. The setting holds the English name, the selection dialog shows native names and the
 * translation folders are named by code, so the code links the lookup maps. SelectLanguage changes
 * just the setting, which a later InitLanguage reads. The application object must exist before a
 * translation is loaded, since it owns the translators.
 */
#include "CLanguages.h"

#include "CDialog_LangSelection.h"
#include "ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QSettings>
#include <QTranslator>

namespace {

const QString LanguageKey = QStringLiteral("Languages/Language");
const QString SetupLanguageKey = QStringLiteral("Languages/SetupLanguage");

// Empty until LoadTranslation first succeeds, and changed nowhere else.
QString currentLanguageCode;

} // namespace

CLanguages::CLanguages()
{
    m_byResourceName.insert(QStringLiteral("language_russian"), QStringLiteral("ru"));
    m_byResourceName.insert(QStringLiteral("language_english"), QStringLiteral("en"));
    m_byEnglishName.insert(QStringLiteral("Russian"), QStringLiteral("ru"));
    m_byEnglishName.insert(QStringLiteral("English"), QStringLiteral("en"));
    m_byNativeName.insert(QStringLiteral("Русский"), QStringLiteral("ru"));
    m_byNativeName.insert(QStringLiteral("English"), QStringLiteral("en"));
}

QString CLanguages::DefaultLanguageName()
{
    return QStringLiteral("English");
}

QString CLanguages::CodeByResourceName(const QString& name) const
{
    // An unknown name gives an empty code, which InitLanguage takes as the sign to try its next
    // source.
    return m_byResourceName.value(name);
}

QString CLanguages::CodeByEnglishName(const QString& name) const
{
    return m_byEnglishName.value(name);
}

QString CLanguages::CodeByNativeName(const QString& name) const
{
    return m_byNativeName.value(name);
}

QString CLanguages::EnglishNameByCode(const QString& code) const
{
    return FirstKeyOf(m_byEnglishName, code);
}

QString CLanguages::NativeNameByCode(const QString& code) const
{
    return FirstKeyOf(m_byNativeName, code);
}

QStringList CLanguages::NativeNames() const
{
    // A QMap keeps its keys sorted, so "English" comes before "Русский" whatever the order of
    // insertion.
    return m_byNativeName.keys();
}

QString CLanguages::FirstKeyOf(const QMap<QString, QString>& map, const QString& code)
{
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        if (it.value() == code)
            return it.key();
    }
    return QString();
}

QString CLanguages::CurrentLanguageCode()
{
    return currentLanguageCode;
}

void CLanguages::InitLanguage()
{
    const CLanguages languages;
    QSettings settings;
    QString code;
    const QString setupLanguage = settings.value(SetupLanguageKey).toString();
    if (!setupLanguage.isEmpty()) {
        // The installer's choice counts once.
        settings.setValue(SetupLanguageKey, QString());
        code = languages.CodeByResourceName(setupLanguage);
    }
    // The sources are tried in order: installer, saved setting, system language, default. On a
    // German system with nothing saved, "German" is not in the map and English is used.
    if (code.isEmpty())
        code = languages.CodeByEnglishName(settings.value(LanguageKey).toString());
    if (code.isEmpty())
        code = languages.CodeByEnglishName(QLocale::languageToString(QLocale::system().language()));
    if (code.isEmpty())
        code = languages.CodeByEnglishName(DefaultLanguageName());
    // Saved at every start, so a language first taken from the system becomes the fixed choice and
    // later changes of the system language no longer count.
    settings.setValue(LanguageKey, languages.EnglishNameByCode(code));
    LoadTranslation(code);
}

bool CLanguages::LoadTranslation(const QString& code)
{
    const QString folder = ProgramFolder::TranslationsPath();
    if (folder.isEmpty())
        return false;
    // The code is appended directly, so the translations path has to end with a slash.
    const QDir codeFolder(folder + code + QLatin1Char('/'));
    // Leaves before the earlier translators are removed, so a missing folder keeps the translation
    // in use.
    if (!codeFolder.exists())
        return false;

    QCoreApplication* app = QCoreApplication::instance();
    // Translators are recognised by being direct children of the application, the parent given to
    // them below. Any other translator with that parent is removed as well.
    const QList<QTranslator*> earlier = app->findChildren<QTranslator*>(Qt::FindDirectChildrenOnly);
    for (QTranslator* translator : earlier) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }

    bool allLoaded = true;
    const QStringList files = codeFolder.entryList({QStringLiteral("*.qm")}, QDir::Files, QDir::NoSort);
    for (const QString& file : files) {
        auto* translator = new QTranslator(app);
        // One failed file does not stop the rest, but the result is false and the current code
        // keeps its former value. A folder without .qm files counts as loaded.
        if (!translator->load(codeFolder.filePath(file)))
            allLoaded = false;
        QCoreApplication::installTranslator(translator);
    }
    if (allLoaded)
        currentLanguageCode = code;
    return allLoaded;
}

void CLanguages::SelectLanguage(QWidget* parent)
{
    const CLanguages languages;
    QSettings settings;
    QString current = settings.value(LanguageKey).toString();
    if (current.isEmpty())
        current = DefaultLanguageName();

    // The saved English name goes through the code to the native one: "Russian", "ru", "Русский".
    CDialog_LangSelection dialog(languages.NativeNames(),
                                 languages.NativeNameByCode(languages.CodeByEnglishName(current)), parent);
    dialog.exec();
    const QString name = dialog.SelectedName();
    if (name.isEmpty())
        return;
    // The same way back; the setting is written only when the language differs.
    const QString english = languages.EnglishNameByCode(languages.CodeByNativeName(name));
    if (english != current)
        settings.setValue(LanguageKey, english);
}
