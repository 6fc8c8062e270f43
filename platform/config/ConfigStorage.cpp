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

QString ConfigStorage::LostSecretsWarning(const QStringList& lost)
{
    constexpr qsizetype Shown = 10;
    QString names = lost.mid(0, Shown).join(QStringLiteral(", "));
    if (lost.size() > Shown)
        names += tr(" и ещё %1").arg(lost.size() - Shown);
    return tr("Сообщества и пароли не применены там, где адрес или порт отличается от тех, с которыми они были "
              "сохранены: %1. Проверьте адреса и введите сообщества и пароли заново.")
        .arg(names);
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
    if (file.size() > ConfigFileFormat::MaxBytes) {
        *error = ConfigFileFormat::TooLarge(file.size());
        return false;
    }
    // A device without a size (a pipe, /dev/zero) is read no further than the limit.
    const QByteArray bytes = file.isSequential() ? file.read(ConfigFileFormat::MaxBytes + 1) : file.readAll();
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
        QStringList lost;
        if (!ConfigSecrets::Restore(*secrets, &read, &lost, error))
            return false;
        if (!lost.isEmpty()) {
            *warning = LostSecretsWarning(lost);
            // Another file's entry, or one the file has moved away from: a save must not
            // write over it.
            read.secretsId = QUuid::createUuid();
        }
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
