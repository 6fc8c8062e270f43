#pragma once

#include "SnmpTarget.h"

#include <cstddef>

// The SNMP library's protocol OIDs for an SNMPv3 target's codes.
class SnmpProtocols
{
public:
    // HMAC-MD5 for code 1, else HMAC-SHA.
    static const unsigned long* Auth(const SnmpTarget& target, size_t* length);
    // Null for a code the library in use does not provide (3DES-EDE, IDEA, unknown).
    static const unsigned long* Privacy(const SnmpTarget& target, size_t* length);
};
