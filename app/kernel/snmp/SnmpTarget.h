#pragma once

#include <QString>

// Everything needed to reach one device with one request: address, version and
// credentials, time-out and retries. Built on the caller's thread, used on an SNMP thread.
struct SnmpTarget
{
    enum Version
    {
        V1 = 0,
        V2c = 1,
        V3 = 2
    };
    enum SecurityLevel
    {
        NoAuthNoPriv = 1,
        AuthNoPriv = 2,
        AuthPriv = 3
    };

    QString address;
    int port = 161;
    int version = V1;
    int retries = 0;
    int timeoutMs = 0;
    QString community;
    // SNMPv3
    int securityLevel = NoAuthNoPriv;
    QString securityName;
    int authProtocol = 0; // 0 none, 1 MD5, 2 SHA
    int privProtocol = 0; // 0 none, 1 DES, 2 3DES, 3 IDEA, 4 AES128, 5 AES192, 6 AES256
    QString authPassword;
    QString privPassword;
    QString contextName;
    QString contextEngineID;
};
