/*
 * Turns it's into 'it'\''s', so that an inner quote cannot end the word.
 */
#include "ShellQuote.h"

#include <QString>

QString ShellQuote(const QString& value)
{
    QString quoted = value;
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}
