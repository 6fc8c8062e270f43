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

QString ConfigStorage::LostSecretsWarning(const QStringList& moved, const QStringList& missing)
{
    constexpr qsizetype Shown = 10;
    const auto names = [](const QStringList& list) {
        QString text = list.mid(0, Shown).join(QStringLiteral(", "));
        if (list.size() > Shown)
            text += tr(" и ещё %1").arg(list.size() - Shown);
        return text;
    };
    QStringList paragraphs;
    if (!moved.isEmpty())
        paragraphs << tr("Сообщества и пароли не применены там, где адрес, порт, сервер или логин отличается от тех, "
                         "с которыми они были сохранены: %1. Проверьте адреса и введите сообщества и пароли заново.")
                          .arg(names(moved));
    if (!missing.isEmpty())
        paragraphs << tr("В хранилище секретов нет сообществ и паролей, с которыми были сохранены: %1. Введите их "
                         "заново.")
                          .arg(names(missing));
    return paragraphs.join(QStringLiteral("\n\n"));
}

QString ConfigStorage::SecretKey(const QUuid& id)
{
    return QStringLiteral("configuration/") + id.toString(QUuid::WithoutBraces);
}

bool ConfigStorage::Save(const QString& path, const ConfigDocument& document, QString* error)
{
    QString reason;
    if (!m_secrets->Write(SecretKey(document.secretsId), ConfigSecrets::Collect(document, ConfigSecrets::FileKey(path)),
                          &reason)) {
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
        ConfigSecrets::Report report;
        if (!ConfigSecrets::Restore(*secrets, ConfigSecrets::FileKey(path), &read, &report, error))
            return false;
        *warning = LostSecretsWarning(report.moved, report.missing);
        // Another file's entry, or one the file has moved away from: a save must not
        // write over it. A copy keeps its secrets, under an entry of its own.
        if (report.copied || !report.moved.isEmpty())
            read.secretsId = QUuid::createUuid();
    } else if (!reason.isEmpty()) {
        // Loading without them would lose them at the next save.
        *error = tr("Не удается прочитать сообщества и пароли: %1").arg(reason);
        return false;
    } else {
        const QStringList lost = ConfigSecrets::SavedWithSecrets(read);
        *warning = lost.isEmpty() ? tr("Сообщества и пароли этой конфигурации не найдены в хранилище секретов; "
                                       "их следует ввести заново.")
                                  : LostSecretsWarning({}, lost);
    }
    *document = std::move(read);
    return true;
}
