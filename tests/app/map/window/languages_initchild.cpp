// Sets the two language keys from its arguments ("-" leaves a key unset),
// makes the start-up language choice and prints what it decided.
#include "CLanguages.h"

#include <QCoreApplication>
#include <QLocale>
#include <QSettings>
#include <QTextStream>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // Both names must be set before the first QSettings is built, because they determine where it
    // stores its keys.
    QCoreApplication::setOrganizationName(QStringLiteral("Zelvane-group"));
    QCoreApplication::setApplicationName(QStringLiteral("Quaxel"));
    const QStringList args = QCoreApplication::arguments();
    // The program name counts as the first argument, so exactly two more are needed; otherwise
    // nothing is written.
    if (args.size() != 3)
        return 2;
    {
        // The scope ends before InitLanguage runs, so the destructor has flushed the new keys by
        // then.
        QSettings settings;
        if (args.at(1) != QLatin1String("-"))
            settings.setValue(QStringLiteral("Languages/SetupLanguage"), args.at(1));
        if (args.at(2) != QLatin1String("-"))
            settings.setValue(QStringLiteral("Languages/Language"), args.at(2));
    }
    CLanguages::InitLanguage();
    const QSettings settings;
    QTextStream out(stdout);
    // The keys are read after the choice, and "<unset>" tells a missing setup key from an empty
    // one.
    out << "locale=" << QLocale::languageToString(QLocale::system().language()) << '\n'
        << "code=" << CLanguages::CurrentLanguageCode() << '\n'
        << "language=" << settings.value(QStringLiteral("Languages/Language")).toString() << '\n'
        << "setup="
        << (settings.contains(QStringLiteral("Languages/SetupLanguage"))
                ? settings.value(QStringLiteral("Languages/SetupLanguage")).toString()
                : QStringLiteral("<unset>"))
        << '\n';
    return 0;
}
