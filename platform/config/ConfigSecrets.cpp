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
        if (!secrets.isEmpty())
            items.insert(QString::number(item.params.uid), secrets);
    }
    QJsonObject mail;
    for (auto it = document.mailingGroups.cbegin(); it != document.mailingGroups.cend(); ++it) {
        if (!it.value().password.isEmpty())
            mail.insert(it.key(), it.value().password);
    }
    return QJsonDocument(QJsonObject{{QStringLiteral("items"), items}, {QStringLiteral("mail"), mail}})
        .toJson(QJsonDocument::Compact);
}

bool ConfigSecrets::Restore(const QByteArray& secrets, ConfigDocument* document, QString* error)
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
        const QJsonObject secrets = itemSecrets.value(QString::number(item.params.uid)).toObject();
        for (const ItemSecret& secret : ItemSecrets)
            item.params.*secret.member = secrets.value(QLatin1String(secret.key)).toString();
    }
    const QJsonObject mailSecrets = mail.toObject();
    for (auto it = document->mailingGroups.begin(); it != document->mailingGroups.end(); ++it)
        it.value().password = mailSecrets.value(it.key()).toString();
    return true;
}
