/*
 * Tests the authentication password before the privacy one, so AuthTooShort is the answer when
 * both are too short.
 */
#include "SnmpV3Passwords.h"

#include "Text8Bit.h"

namespace {

bool TooShort(const QString& password)
{
    // Bytes are counted, not characters: seven Cyrillic letters give 7 here, while UTF-8 would
    // give 14.
    return Text8Bit::Encode(password).size() < SnmpV3Passwords::MinLength;
}

} // namespace

SnmpV3Passwords::Problem SnmpV3Passwords::Check(bool v3, int authProtocol, int privProtocol,
                                                const QString& authPassword, const QString& privPassword)
{
    if (!v3)
        return None;
    if ((authProtocol != 0 || privProtocol != 0) && TooShort(authPassword))
        return AuthTooShort;
    if (privProtocol != 0 && TooShort(privPassword))
        return PrivTooShort;
    return None;
}
