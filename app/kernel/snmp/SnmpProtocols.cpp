#include "SnmpProtocols.h"

#include "NetSnmp.h"

const unsigned long* SnmpProtocols::Auth(const SnmpTarget& target, size_t* length)
{
    if (target.authProtocol == 1) {
        *length = OID_LENGTH(usmHMACMD5AuthProtocol);
        return usmHMACMD5AuthProtocol;
    }
    *length = OID_LENGTH(usmHMACSHA1AuthProtocol);
    return usmHMACSHA1AuthProtocol;
}

const unsigned long* SnmpProtocols::Privacy(const SnmpTarget& target, size_t* length)
{
    switch (target.privProtocol) {
    case 1:
        *length = OID_LENGTH(usmDESPrivProtocol);
        return usmDESPrivProtocol;
    case 4:
        *length = OID_LENGTH(usmAESPrivProtocol);
        return usmAESPrivProtocol;
    // AES-192 and AES-256 take the library's "AES192"/"AES256" form, whose longer keys are
    // extended from the localised key by hashing it again. Agents that extend keys the
    // other way (the library's "AES192C"/"AES256C") cannot read these requests, which
    // then end by time-out or with their decryption error.
    case 5:
        *length = OID_LENGTH(usmAES192PrivProtocol);
        return usmAES192PrivProtocol;
    case 6:
        *length = OID_LENGTH(usmAES256PrivProtocol);
        return usmAES256PrivProtocol;
    default:
        *length = 0;
        return nullptr;
    }
}
