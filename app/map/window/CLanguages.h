#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

class QWidget;

// The interface languages: the table of the languages the program knows, the
// choice made once at start and the operator's choice for the next start.
// Built on the stack wherever a lookup is needed.
class CLanguages
{
public:
    CLanguages();

    static QString DefaultLanguageName();

    // "" for a name that is not in the table.
    QString CodeByResourceName(const QString& name) const;
    QString CodeByEnglishName(const QString& name) const;
    QString CodeByNativeName(const QString& name) const;
    // "" for a code that is not in the table.
    QString EnglishNameByCode(const QString& code) const;
    QString NativeNameByCode(const QString& code) const;
    // In Qt's string order.
    QStringList NativeNames() const;

    // The language whose translations were all loaded; "" until then.
    static QString CurrentLanguageCode();
    // Chooses the language from the installer's choice, the stored choice,
    // the system locale or the default, remembers it and loads it.
    static void InitLanguage();
    // Installs every ".qm" of Languages/<code>/; false when the folder is
    // missing or a file did not load.
    static bool LoadTranslation(const QString& code);
    // Lets the operator pick the language of the next start.
    static void SelectLanguage(QWidget* parent);

private:
    static QString FirstKeyOf(const QMap<QString, QString>& map, const QString& code);

    QMap<QString, QString> m_byResourceName;
    QMap<QString, QString> m_byEnglishName;
    QMap<QString, QString> m_byNativeName;
};
