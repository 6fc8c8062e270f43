/*
 * Turns text into addresses; both parsers write to the caller's address only on success, so a
 * failed parse leaves it as it was.
 */
#include "HostAddressText.h"

#include <QStringList>

#include <algorithm>

namespace {

// An interface name's room in the kernel, without its terminating NUL.
constexpr qsizetype MaxScopeLength = 15;

bool IsScopeCharacter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' || c == u'.'
           || c == u'-';
}

} // namespace

bool HostAddressText::IsScopeId(const QString& scope)
{
    if (scope.isEmpty() || scope.size() > MaxScopeLength)
        return false;
    return std::all_of(scope.cbegin(), scope.cend(), IsScopeCharacter);
}

bool HostAddressText::Parse(const QString& text, QHostAddress* address)
{
    const qsizetype percent = text.indexOf(u'%');
    // The check covers everything after the first percent sign, so a second one or an empty scope
    // fails.
    if (percent >= 0 && !IsScopeId(text.mid(percent + 1)))
        return false;
    QHostAddress parsed;
    if (!parsed.setAddress(text))
        return false;
    // IsScopeId sees only the scope, so the kind of address before it has to be tested once it is
    // parsed.
    if (percent >= 0 && parsed.protocol() != QAbstractSocket::IPv6Protocol)
        return false;
    *address = parsed;
    return true;
}

bool HostAddressText::ParseDottedQuad(const QString& text, QHostAddress* address)
{
    const QStringList groups = text.split(u'.');
    if (groups.size() != 4)
        return false;
    quint32 value = 0;
    for (const QString& group : groups) {
        const QString digits = group.trimmed();
        bool ok = false;
        const uint number = digits.toUInt(&ok, 10);
        // The range test alone would accept 0010, whose value is 10.
        if (!ok || digits.size() > 3 || number > 255)
            return false;
        value = (value << 8) | number;
    }
    address->setAddress(value);
    return true;
}
