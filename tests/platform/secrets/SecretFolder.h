#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A fresh user config folder for one test: points XDG_CONFIG_HOME at a private
// folder while it lives, and names the fallback files the store keeps there.
class SecretFolder
{
public:
    SecretFolder();
    ~SecretFolder();

    SecretFolder(const SecretFolder&) = delete;
    SecretFolder& operator=(const SecretFolder&) = delete;

    QString StoreFolder() const;
    QString DataPath() const;
    QString KeyPath() const;

    static QByteArray Contents(const QString& path);
    static void Overwrite(const QString& path, const QByteArray& contents);
    // The permission bits of a file, as stat() reports them.
    static int Mode(const QString& path);
    // Every sample secret a store must keep byte for byte.
    static void AddSampleRows();

private:
    QTemporaryDir m_dir;
    QByteArray m_previous;
};
