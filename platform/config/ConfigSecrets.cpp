#include "ConfigSecrets.h"

#include "ConfigDocument.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Field name to the member of ItemParams that holds that secret.
struct ItemSecret
{
    const char* key;
    QString ItemParams::*member;
};

constexpr ItemSecret ItemSecrets[] = {
    {"readCommunity", &ItemParams::readCommunity}, {"writeCommunity", &ItemParams::writeCommunity},
    {"trapCommunity", &ItemParams::trapCommunity}, {"authPassword", &ItemParams::authPassword},
    {"privPassword", &ItemParams::privPassword},
};

const QString AddressKey = QStringLiteral("address");
const QString SnmpPortKey = QStringLiteral("snmpPort");
const QString ServerKey = QStringLiteral("server");
const QString PortKey = QStringLiteral("port");
const QString PasswordKey = QStringLiteral("password");

// The address as the configuration file writes it.
QString AddressText(const ItemParams& params)
{
    return params.address.isNull() ? QString() : params.address.toString();
}

bool SamePlace(const QJsonObject& entry, const QString& hostKey, const QString& host, const QString& portKey,
               int port)
{
    const QJsonValue storedHost = entry.value(hostKey);
    const QJsonValue storedPort = entry.value(portKey);
    return storedHost.isString() && storedHost.toString() == host && storedPort.isDouble()
           && storedPort.toDouble() == double(port);
}

} // namespace

QByteArray ConfigSecrets::Collect(const ConfigDocument& document)
{
    QJsonObject items;
    for (const StoredItem& item : document.items) {
        QJsonObject secrets;
        for (const ItemSecret& secret : ItemSecrets) {
            const QString& value = item.params.*secret.member;
            if (!value.isEmpty())
                secrets.insert(QLatin1String(secret.key), value);
        }
        if (secrets.isEmpty())
            continue;
        secrets.insert(AddressKey, AddressText(item.params));
        secrets.insert(SnmpPortKey, item.params.snmpPort);
        items.insert(QString::number(item.params.uid), secrets);
    }
    QJsonObject mail;
    for (auto it = document.mailingGroups.cbegin(); it != document.mailingGroups.cend(); ++it) {
        if (!it.value().password.isEmpty())
            mail.insert(it.key(), QJsonObject{{ServerKey, it.value().serverAddress},
                                              {PortKey, it.value().port},
                                              {PasswordKey, it.value().password}});
    }
    return QJsonDocument(QJsonObject{{QStringLiteral("items"), items}, {QStringLiteral("mail"), mail}})
        .toJson(QJsonDocument::Compact);
}

bool ConfigSecrets::Restore(const QByteArray& secrets, ConfigDocument* document, QStringList* lost, QString* error)
{
    const QJsonDocument json = QJsonDocument::fromJson(secrets);
    const QJsonObject root = json.object();
    const QJsonValue items = root.value(QStringLiteral("items"));
    const QJsonValue mail = root.value(QStringLiteral("mail"));
    if (!json.isObject() || !items.isObject() || !mail.isObject()) {
        *error = tr("Запись хранилища секретов повреждена.");
        return false;
    }
    const QJsonObject itemSecrets = items.toObject();
    for (StoredItem& item : document->items) {
        ItemParams& params = item.params;
        const QJsonObject entry = itemSecrets.value(QString::number(params.uid)).toObject();
        const bool applies = SamePlace(entry, AddressKey, AddressText(params), SnmpPortKey, params.snmpPort);
        if (!entry.isEmpty() && !applies) {
            const QString address = params.address.isNull() ? tr("без адреса") : AddressText(params);
            lost->append(tr("«%1» (%2, порт %3)").arg(params.name, address).arg(params.snmpPort));
        }
        for (const ItemSecret& secret : ItemSecrets)
            params.*secret.member = applies ? entry.value(QLatin1String(secret.key)).toString() : QString();
    }
    const QJsonObject mailSecrets = mail.toObject();
    for (auto it = document->mailingGroups.begin(); it != document->mailingGroups.end(); ++it) {
        MailingParams& group = it.value();
        const QJsonValue stored = mailSecrets.value(it.key());
        const QJsonObject entry = stored.toObject();
        const bool applies = SamePlace(entry, ServerKey, group.serverAddress, PortKey, group.port);
        if (!stored.isUndefined() && !applies)
            lost->append(tr("группа рассылки «%1» (%2, порт %3)").arg(it.key(), group.serverAddress).arg(group.port));
        group.password = applies ? entry.value(PasswordKey).toString() : QString();
    }
    return true;
}
