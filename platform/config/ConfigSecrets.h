#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

struct ConfigDocument;

// The secrets of a configuration (SNMP communities, SNMPv3 passwords, mail passwords)
// as one JSON object keyed by item UID and mailing group, so that a whole map costs
// one secret store entry.
class ConfigSecrets
{
    Q_DECLARE_TR_FUNCTIONS(ConfigSecrets)
public:
    static QByteArray Collect(const ConfigDocument& document);
    // Puts the secrets back into the document's items and groups; entries for items or
    // groups it lacks are ignored. False with *error when the bytes are not such an object.
    static bool Restore(const QByteArray& secrets, ConfigDocument* document, QString* error);
};
