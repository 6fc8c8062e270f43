#include "UpdateFileName.h"

#include <QRegularExpression>
#include <QString>

bool IsUpdateFileName(const QString& name)
{
    // Anchored as a whole: "$" alone would let a trailing line break through.
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9][A-Za-z0-9._-]{0,127}")));
    return pattern.match(name).hasMatch();
}
