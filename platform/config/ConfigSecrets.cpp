/*
 * Moves SNMP and mail secrets between a ConfigDocument and one compact JSON entry kept apart from
 * the configuration file. Collect writes a row for an item or group that has something to keep,
 * along with the place it belongs to. Restore finds the row by the same key and hands the secrets
 * back only if that place still matches, so it needs a document already read from its file. A mail
 * password whose recipients changed waits in heldPasswords, which HasPassword and Collect also
 * read, so it survives another save.
 */
#include "ConfigSecrets.h"

#include "ConfigDocument.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Field name to the member of ItemParams that holds that secret.
struct ItemSecret
{
    // Also the name inside stored entries: after a rename, values saved under the old name are no
    // longer found and read as empty.
    const char* key;
    // A pointer to member lets HasSecrets, Collect and Restore loop over one table, so a new
    // secret needs just one more row to be detected, saved and restored.
    QString ItemParams::*member;
};

constexpr ItemSecret ItemSecrets[] = {
    {"readCommunity", &ItemParams::readCommunity}, {"writeCommunity", &ItemParams::writeCommunity},
    {"trapCommunity", &ItemParams::trapCommunity}, {"authPassword", &ItemParams::authPassword},
    {"privPassword", &ItemParams::privPassword},
};

const QString FileKeyName = QStringLiteral("file");
// The address and port share one object with the item's secrets, so no key in ItemSecrets may be
// "address" or "snmpPort".
const QString AddressKey = QStringLiteral("address");
const QString SnmpPortKey = QStringLiteral("snmpPort");
const QString ServerKey = QStringLiteral("server");
const QString PortKey = QStringLiteral("port");
const QString LoginKey = QStringLiteral("login");
const QString RecipientsKey = QStringLiteral("to");
const QString PasswordKey = QStringLiteral("password");

// The address as the configuration file writes it.
QString AddressText(const ItemParams& params)
{
    return params.address.isNull() ? QString() : params.address.toString();
}

// The type is tested first because a missing value converts to 0 and would match a port of 0.
bool SamePort(const QJsonObject& entry, const QString& key, int port)
{
    const QJsonValue stored = entry.value(key);
    return stored.isDouble() && stored.toDouble() == double(port);
}

// A missing value converts to empty text, which would equal the empty address of an item that has
// none. Testing isString() makes an absent row fail instead.
bool SameText(const QJsonObject& entry, const QString& key, const QString& text)
{
    const QJsonValue stored = entry.value(key);
    return stored.isString() && stored.toString() == text;
}

// Used for a group's own password and for a held one, so both are stored in the same shape and
// Restore need not tell them apart.
QJsonObject MailRow(const MailingParams& group)
{
    return QJsonObject{{ServerKey, group.serverAddress},
                       {PortKey, group.port},
                       {LoginKey, group.login},
                       {RecipientsKey, group.toAddress},
                       {PasswordKey, group.password}};
}

// The counterpart of SameMailPlace for a stored row; the two must compare the same fields.
// Recipients are left out here because Restore treats a change of them differently.
bool RowOfMailPlace(const QJsonObject& entry, const MailingParams& group)
{
    return SameText(entry, ServerKey, group.serverAddress) && SamePort(entry, PortKey, group.port)
           && SameText(entry, LoginKey, group.login);
}

} // namespace

bool ConfigSecrets::SameMailPlace(const MailingParams& stored, const MailingParams& group)
{
    return stored.serverAddress == group.serverAddress && stored.port == group.port && stored.login == group.login;
}

bool ConfigSecrets::HasSecrets(const ItemParams& params)
{
    for (const ItemSecret& secret : ItemSecrets) {
        if (!(params.*secret.member).isEmpty())
            return true;
    }
    return false;
}

// A held password counts only while the group still has the server, port and login it was held
// for, the same condition under which Collect saves it.
bool ConfigSecrets::HasPassword(const ConfigDocument& document, const QString& group)
{
    const auto held = document.heldPasswords.constFind(group);
    if (held != document.heldPasswords.cend() && SameMailPlace(*held, document.mailingGroups.value(group)))
        return true;
    return !document.mailingGroups.value(group).password.isEmpty();
}

// For messages only. The translated wording for a missing address must not get into an entry,
// where AddressText is compared literally.
QString ConfigSecrets::ShownAddress(const ItemParams& params)
{
    return params.address.isNull() ? tr("без адреса") : AddressText(params);
}

QString ConfigSecrets::MissingItem(const ItemParams& params)
{
    return tr("«%1» (%2)").arg(params.name, ShownAddress(params));
}

QString ConfigSecrets::MissingGroup(const QString& group)
{
    return tr("группа рассылки «%1»").arg(group);
}

// Goes by the flags read from the file, not by secret values, which are absent until a restore.
QStringList ConfigSecrets::SavedWithSecrets(const ConfigDocument& document)
{
    QStringList names;
    for (const StoredItem& item : document.items) {
        if (item.hasSecrets)
            names.append(MissingItem(item.params));
    }
    for (auto it = document.mailingGroups.cbegin(); it != document.mailingGroups.cend(); ++it) {
        if (document.groupsWithPassword.contains(it.key()))
            names.append(MissingGroup(it.key()));
    }
    return names;
}

// Only the folder is resolved, so the file itself need not exist and a link in its own name is
// kept. If /etc/cfg links to /data/cfg, then /etc/cfg/net.json gives /data/cfg/net.json.
// canonicalFilePath() is empty for a folder that does not exist, and the absolute path is used
// then.
QString ConfigSecrets::FileKey(const QString& path)
{
    const QFileInfo file(path);
    const QString folder = QFileInfo(file.absolutePath()).canonicalFilePath();
    return (folder.isEmpty() ? file.absolutePath() : folder) + u'/' + file.fileName();
}

QByteArray ConfigSecrets::Collect(const ConfigDocument& document, const QString& file)
{
    QJsonObject items;
    for (const StoredItem& item : document.items) {
        QJsonObject secrets;
        for (const ItemSecret& secret : ItemSecrets) {
            const QString& value = item.params.*secret.member;
            if (!value.isEmpty())
                secrets.insert(QLatin1String(secret.key), value);
        }
        // Must come before the address and port are added, since they would make the object
        // non-empty and give every item a row.
        if (secrets.isEmpty())
            continue;
        secrets.insert(AddressKey, AddressText(item.params));
        secrets.insert(SnmpPortKey, item.params.snmpPort);
        items.insert(QString::number(item.params.uid), secrets);
    }
    QJsonObject mail;
    for (auto it = document.mailingGroups.cbegin(); it != document.mailingGroups.cend(); ++it) {
        // A password set in the group wins over a held one. A group with neither, or whose held
        // password belongs to a former server, port or login, gets no row.
        const auto held = document.heldPasswords.constFind(it.key());
        // A password still waiting for the user's consent stays bound to the recipients it
        // was saved with, where the group has not moved since.
        if (it.value().password.isEmpty() && held != document.heldPasswords.cend() && SameMailPlace(*held, it.value()))
            mail.insert(it.key(), MailRow(*held));
        else if (!it.value().password.isEmpty())
            mail.insert(it.key(), MailRow(it.value()));
    }
    // Both objects are written even when empty, because Restore refuses an entry that lacks
    // either.
    return QJsonDocument(
               QJsonObject{{FileKeyName, file}, {QStringLiteral("items"), items}, {QStringLiteral("mail"), mail}})
        .toJson(QJsonDocument::Compact);
}

bool ConfigSecrets::Restore(const QByteArray& secrets, const QString& file, ConfigDocument* document, Report* report,
                            QString* error)
{
    const QJsonDocument json = QJsonDocument::fromJson(secrets);
    const QJsonObject root = json.object();
    const QJsonValue items = root.value(QStringLiteral("items"));
    const QJsonValue mail = root.value(QStringLiteral("mail"));
    // Unparsable bytes give a null document and end here too. Neither *document nor *report has
    // been touched yet.
    if (!json.isObject() || !items.isObject() || !mail.isObject()) {
        *error = tr("Запись хранилища секретов повреждена.");
        return false;
    }
    *report = Report();
    // A copy is only reported; its rows are still applied below wherever their places match.
    report->copied = !SameText(root, FileKeyName, file);
    const QJsonObject itemSecrets = items.toObject();
    for (StoredItem& item : document->items) {
        ItemParams& params = item.params;
        const QJsonObject entry = itemSecrets.value(QString::number(params.uid)).toObject();
        const bool applies =
            SameText(entry, AddressKey, AddressText(params)) && SamePort(entry, SnmpPortKey, params.snmpPort);
        if (!entry.isEmpty() && !applies)
            report->moved.append(tr("«%1» (%2, порт %3)").arg(params.name, ShownAddress(params)).arg(params.snmpPort));
        else if (entry.isEmpty() && item.hasSecrets)
            report->missing.append(MissingItem(params));
        // Assigns all the members even when the row does not apply, so no earlier secret stays
        // behind.
        for (const ItemSecret& secret : ItemSecrets)
            params.*secret.member = applies ? entry.value(QLatin1String(secret.key)).toString() : QString();
    }
    const QJsonObject mailSecrets = mail.toObject();
    document->heldPasswords.clear();
    for (auto it = document->mailingGroups.begin(); it != document->mailingGroups.end(); ++it) {
        MailingParams& group = it.value();
        // Kept as a QJsonValue to tell an absent row from one that is present but does not match.
        const QJsonValue stored = mailSecrets.value(it.key());
        const QJsonObject entry = stored.toObject();
        const bool applies = RowOfMailPlace(entry, group);
        group.password.clear();
        if (stored.isUndefined()) {
            if (document->groupsWithPassword.contains(it.key()))
                report->missing.append(MissingGroup(it.key()));
        } else if (!applies) {
            report->moved.append(tr("группа рассылки «%1» (%2, порт %3, логин «%4»)")
                                     .arg(it.key(), group.serverAddress)
                                     .arg(group.port)
                                     .arg(group.login));
        } else if (!SameText(entry, RecipientsKey, group.toAddress)) {
            // The copy has the group's server, port and login, so SameMailPlace holds until one of
            // them is edited. If the row was saved for recipient A and the file now names B, the
            // group's password stays empty and the held copy keeps A with the password. The report
            // does not list this case.
            MailingParams held = group;
            held.toAddress = entry.value(RecipientsKey).toString();
            held.password = entry.value(PasswordKey).toString();
            document->heldPasswords.insert(it.key(), held);
        } else {
            group.password = entry.value(PasswordKey).toString();
        }
    }
    return true;
}
