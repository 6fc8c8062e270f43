#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <QStringList>

struct ConfigDocument;

// The secrets of a configuration (SNMP communities, SNMPv3 passwords, mail passwords)
// as one JSON object keyed by item UID and mailing group, so that a whole map costs
// one secret store entry. Each device's secrets are kept with the address and SNMP
// port they were saved for, each mail password with its server and port: a file that
// names another file's entry gets them only where these still match.
class ConfigSecrets
{
    Q_DECLARE_TR_FUNCTIONS(ConfigSecrets)
public:
    static QByteArray Collect(const ConfigDocument& document);
    // Puts the secrets back into the document's items and groups; entries for items or
    // groups it lacks are ignored. An item or group whose address or port differs from
    // its entry's gets none, and *lost names it for the operator. False with *error when
    // the bytes are not such an object.
    static bool Restore(const QByteArray& secrets, ConfigDocument* document, QStringList* lost, QString* error);
};
