#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The random key of the fallback file, kept apart from it in an owner-only file.
class SecretKeyFile
{
public:
    explicit SecretKeyFile(const QString& path);

    bool Exists() const;
    // The key, or std::nullopt with *error set when it is missing, unreadable or damaged.
    std::optional<QByteArray> Load(QString* error) const;
    // A fresh random key written atomically, owner-only from the first byte.
    std::optional<QByteArray> Create(QString* error) const;

private:
    QString m_path;
};
