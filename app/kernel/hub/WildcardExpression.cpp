/*
 * Translates a wildcard pattern piece by piece into a regular expression anchored at both ends.
 * For example, "a[]x]*" becomes "a[\]x].*" before anchoring.
 */
#include "WildcardExpression.h"

namespace {

QRegularExpression NeverMatches()
{
    // An empty negative lookahead fails at every position, even in an empty string.
    return QRegularExpression(QStringLiteral("(?!)"));
}

} // namespace

QRegularExpression WildcardExpression(const QString& pattern)
{
    QString rx;
    const qsizetype length = pattern.size();
    for (qsizetype i = 0; i < length; ++i) {
        const QChar c = pattern.at(i);
        if (c == QLatin1Char('*')) {
            rx += QLatin1String(".*");
        } else if (c == QLatin1Char('?')) {
            rx += QLatin1Char('.');
        } else if (c == QLatin1Char('[')) {
            qsizetype j = i + 1;
            QString set = QStringLiteral("[");
            if (j < length && pattern.at(j) == QLatin1Char('^')) {
                set += QLatin1Char('^');
                ++j;
            }
            // Only in this first place is "]" a member, so "[]" alone counts as unclosed.
            if (j < length && pattern.at(j) == QLatin1Char(']')) {
                set += QLatin1String("\\]");
                ++j;
            }
            while (j < length && pattern.at(j) != QLatin1Char(']')) {
                const QChar member = pattern.at(j);
                // Unescaped, a backslash would start an escape sequence and "[" could open a named
                // class such as "[:alpha:]".
                if (member == QLatin1Char('\\') || member == QLatin1Char('['))
                    set += QLatin1Char('\\');
                set += member;
                ++j;
            }
            if (j >= length)
                return NeverMatches();
            rx += set + QLatin1Char(']');
            // Leaves `i` on the closing bracket; the loop's own step moves past it.
            i = j;
        } else if (c.isNull()) {
            // QRegularExpression::escape gives "\0", which would swallow following digits.
            rx += QLatin1String("\\x{0}");
        } else {
            // A surrogate pair is escaped as one character.
            const qsizetype size = c.isHighSurrogate() && i + 1 < length && pattern.at(i + 1).isLowSurrogate() ? 2 : 1;
            rx += QRegularExpression::escape(pattern.mid(i, size));
            i += size - 1;
        }
    }
    // The option lets "." match line breaks too, so "*" and "?" really cover any character.
    QRegularExpression expression(QRegularExpression::anchoredPattern(rx),
                                  QRegularExpression::DotMatchesEverythingOption);
    // A set the expression engine rejects, such as a reversed range.
    if (!expression.isValid())
        return NeverMatches();
    return expression;
}
