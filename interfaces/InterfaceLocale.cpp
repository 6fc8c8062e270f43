/*
 * Builds a locale from a translated name, ru_RU when untranslated.
 */
#include "InterfaceLocale.h"

#include <QCoreApplication>

QLocale InterfaceLocale()
{
    return QLocale(QCoreApplication::translate("InterfaceLocale", "ru_RU", "locale of the interface's language"));
}
