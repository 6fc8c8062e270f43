#include "ConfigStorage.h"

#include "ConfigDocument.h"
#include "ConfigFileFormat.h"
#include "ConfigSecrets.h"
#include "SecretStore.h"

#include <QFile>
#include <QSaveFile>

ConfigStorage::ConfigStorage(SecretStore* secrets)
    : m_secrets(secrets)
{
}

QString ConfigStorage::SecretKey(const QUuid& id)
{
    return QStringLiteral("configuration/") + id.toString(QUuid::WithoutBraces);
}

bool ConfigStorage::Save(const QString& path, const ConfigDocument& document, QString* error)
{
    QString reason;
    if (!m_secrets->Write(SecretKey(document.secretsId), ConfigSecrets::Collect(document), &reason)) {
        *error = tr("Не удается сохранить сообщества и пароли: %1").arg(reason);
        return false;
    }
    QSaveFile file(path);
    // Unbuffered, a short write (a full disk) shows in write()'s count; through the
    // buffer it could go unnoticed and a cut file would replace the good one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        *error = file.errorString();
        return false;
    }
    const QByteArray bytes = ConfigFileFormat::Write(document);
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

bool ConfigStorage::Load(const QString& path, ConfigDocument* document, QString* error, QString* warning)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        *error = file.errorString();
        return false;
    }
    ConfigDocument read;
    if (!ConfigFileFormat::Read(bytes, &read, error))
        return false;
    QString reason;
    const std::optional<QByteArray> secrets = m_secrets->Read(SecretKey(read.secretsId), &reason);
    if (secrets) {
        if (!ConfigSecrets::Restore(*secrets, &read, error))
            return false;
    } else if (!reason.isEmpty()) {
        // Loading without them would lose them at the next save.
        *error = tr("Не удается прочитать сообщества и пароли: %1").arg(reason);
        return false;
    } else {
        *warning = tr("Сообщества и пароли этой конфигурации не найдены в хранилище секретов; "
                      "их следует ввести заново.");
    }
    *document = std::move(read);
    return true;
}
