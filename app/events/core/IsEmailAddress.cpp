#include "IsEmailAddress.h"

#include <QRegularExpression>

bool IsEmailAddress(const QString& text)
{
    // No repeat inside another, so that a long near-miss cannot make the matcher backtrack
    // for ages (and give up on a valid address when it hits its limit). Anchored as a whole:
    // PCRE's own "$" would also match before a final line break.
    static const QRegularExpression expression(QRegularExpression::anchoredPattern(
        QStringLiteral("[-_a-zA-Z0-9]+(\\.[-_a-zA-Z0-9]+)*@[-_a-zA-Z0-9]+(\\.[-_a-zA-Z0-9]+)*\\.[-_a-zA-Z0-9]*")));
    return expression.match(text).hasMatch();
}
