#pragma once

#include <QString>

#include <memory>
#include <vector>

class QTranslator;

// The built-in event templates in every language the program ships: the Russian source
// texts and their translations in the translation files beside the program. A stored
// template that is one of them was the default when it was stored, so it follows the
// current language instead of keeping the language of that time.
class BuiltInEventTemplates
{
public:
    // Reads the translation files of every shipped language.
    BuiltInEventTemplates();
    ~BuiltInEventTemplates();
    BuiltInEventTemplates(const BuiltInEventTemplates&) = delete;
    BuiltInEventTemplates& operator=(const BuiltInEventTemplates&) = delete;

    // The type's built-in template in the current language when text is that template in
    // any shipped language; text otherwise.
    QString Localised(const QString& identifier, const QString& text) const;

private:
    std::vector<std::unique_ptr<QTranslator>> m_translations;
};
