#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <QUuid>

class SecretStore;
struct ConfigDocument;

// Configuration files on disk with their secrets in the secret store: the file never
// holds a secret, only the id of its secret store entry.
class ConfigStorage
{
    Q_DECLARE_TR_FUNCTIONS(ConfigStorage)
public:
    explicit ConfigStorage(SecretStore* secrets);

    // The secrets first, then the file, written whole or not at all.
    bool Save(const QString& path, const ConfigDocument& document, QString* error);
    // Reads and checks the whole file and fetches its secrets; *document changes only on
    // success. *warning tells of secrets that this user's store does not have (a file
    // from another machine, or rows missing from its entry), or that were saved for
    // another address, port, server or login: the configuration loads without them. A
    // file whose entry was saved for another path (a copy) or that lost secrets to a move
    // gets a new entry id, so that saving it never writes over another file's secrets.
    bool Load(const QString& path, ConfigDocument* document, QString* error, QString* warning);

    static QString SecretKey(const QUuid& id);

private:
    static QString LostSecretsWarning(const QStringList& moved, const QStringList& missing);

    SecretStore* m_secrets;
};
