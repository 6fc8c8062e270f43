#pragma once

#include <QCryptographicHash>
#include <QIODevice>
#include <QSaveFile>
#include <QString>

// One update file as it arrives: written straight into a temporary file of the download
// folder and hashed on the way, so that it is never held whole in memory. It takes its
// name only when committed, after its check; destroyed uncommitted, it leaves nothing.
class DownloadFile : public QIODevice
{
public:
    // folder: the download folder, which must exist; name: as the release list gives it,
    // of which only the part after the last "/" names the file.
    DownloadFile(const QString& folder, const QString& name);

    // Write-only; false when the temporary file cannot be made.
    bool open(OpenMode mode) override;
    bool isSequential() const override { return true; }

    qint64 Received() const { return m_received; }
    QByteArray Sha256() const { return m_hash.result(); }
    // Gives the file its name, replacing an older file of that name; false when it fails.
    bool Commit();

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    QSaveFile m_file;
    QCryptographicHash m_hash;
    qint64 m_received = 0;
};
