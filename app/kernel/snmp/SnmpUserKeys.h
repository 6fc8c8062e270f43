#pragma once

#include <QByteArray>

// An SNMPv3 user's keys localised to one engine. Secrets: kept in memory only.
struct SnmpUserKeys
{
    // Empty without authentication.
    QByteArray authKey;
    // Empty without privacy; the library extends it where the cipher needs more.
    QByteArray privKey;
    // Tells apart keys of the same user name (security level, protocols, passwords).
    QByteArray identity;
};
