/*
 * Loads the readable translation files once, at construction, and uses them later to recognise a
 * stored text as a built-in template. Localised compares the text with the current wording, then
 * the source, then each loaded translation, and a match yields the current wording. The
 * translators are queried directly and not installed in the application.
 */
#include "BuiltInEventTemplates.h"

#include "EventTypeEntry.h"
#include "ProgramFolder.h"

#include <QDir>
#include <QTranslator>

BuiltInEventTemplates::BuiltInEventTemplates()
{
    const QString folder = ProgramFolder::TranslationsPath();
    if (folder.isEmpty())
        return;
    const QDir languages(folder);
    for (const QString& code : languages.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QDir language(languages.filePath(code));
        // The built-in types' texts are the program's own; the modules' files hold none.
        for (const QString& file : language.entryList({QStringLiteral("quaxel_*.qm")}, QDir::Files)) {
            auto translation = std::make_unique<QTranslator>();
            if (translation->load(language.filePath(file)))
                m_translations.push_back(std::move(translation));
        }
    }
}

BuiltInEventTemplates::~BuiltInEventTemplates() = default;

QString BuiltInEventTemplates::Localised(const QString& identifier, const QString& text) const
{
    const char* source = EventTypeEntry::BuiltInTemplateSource(identifier);
    if (!source || text.isEmpty())
        return text;
    const QString current = EventTypeEntry::BuiltInTemplate(identifier);
    if (text == current)
        return text;
    if (text == QString::fromUtf8(source))
        return current;
    // A translator without this entry returns a null string, which cannot match because an empty
    // text has already returned.
    for (const std::unique_ptr<QTranslator>& translation : m_translations) {
        if (text == translation->translate("QObject", source))
            return current;
    }
    return text;
}
