#pragma once

#include <QString>

// Which of a device's SNMPv3 passwords are too short to give keys (RFC 3414 asks for at
// least 8 octets; they are counted in the program's 8-bit encoding, as the keys are made).
class SnmpV3Passwords
{
public:
    static constexpr int MinLength = 8;

    enum Problem
    {
        None,
        AuthTooShort,
        PrivTooShort
    };

    // The first password that a request with these settings would use and that is too
    // short. The authentication password is used whenever authentication or privacy is
    // chosen, the privacy password only with privacy; neither without SNMPv3.
    static Problem Check(bool v3, int authProtocol, int privProtocol, const QString& authPassword,
                         const QString& privPassword);
};
