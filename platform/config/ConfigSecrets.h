#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <QStringList>

struct ConfigDocument;
struct ItemParams;
struct MailingParams;

// The secrets of a configuration (SNMP communities, SNMPv3 passwords, mail passwords)
// as one JSON object keyed by item UID and mailing group, so that a whole map costs
// one secret store entry. The entry names the file it was saved for; each device's
// secrets are kept with the address and SNMP port they were saved for, each mail
// password with its server, port, login and recipients: a file that names another
// file's entry gets them only where these still match, and a mail password reaches
// other recipients only once the user agrees.
class ConfigSecrets
{
    Q_DECLARE_TR_FUNCTIONS(ConfigSecrets)
public:
    // What a restore found besides the secrets it put back.
    struct Report
    {
        // The entry was saved for another file, or for no file: the document is a copy.
        bool copied = false;
        // Devices and groups whose address, port, server or login differs from their row's.
        QStringList moved;
        // Devices and groups the file says have secrets but the entry has no row for.
        QStringList missing;

    private:
        static QString ShownAddress(const ItemParams& params);
        static QString MissingItem(const ItemParams& params);
        static QString MissingGroup(const QString& group);
    };

    static bool HasSecrets(const ItemParams& params);
    // A mail password belongs to its server, port and login.
    static bool SameMailPlace(const MailingParams& stored, const MailingParams& group);
    // A password in the group, or one kept back for it.
    static bool HasPassword(const ConfigDocument& document, const QString& group);
    // file: the configuration file's path, as FileKey gives it.
    static QByteArray Collect(const ConfigDocument& document, const QString& file);
    // Puts the secrets back into the document's items and groups; entries for items or
    // groups it lacks are ignored. An item or group whose place differs from its row's
    // gets none; a group whose recipients differ gets its password into heldPasswords
    // instead. *report is filled afresh. False with *error when the bytes are not such an
    // object.
    static bool Restore(const QByteArray& secrets, const QString& file, ConfigDocument* document, Report* report,
                        QString* error);
    // The devices and groups the file says were saved with secrets, named as a report
    // names those it misses: for a file whose entry the store lacks altogether.
    static QStringList SavedWithSecrets(const ConfigDocument& document);
    // The file as an entry names it: its absolute path with the folder's links resolved.
    static QString FileKey(const QString& path);

private:
    static QString ShownAddress(const ItemParams& params);
    static QString MissingItem(const ItemParams& params);
    static QString MissingGroup(const QString& group);
};
