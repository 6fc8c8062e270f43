#pragma once

#include <QObject>

class FtpConnection;
class QIODevice;

// Receives one file of the update server into a target device: the dialog's buffer for
// the release list, a file of the download folder for an update. Done() follows exactly
// once; IsOk() tells whether every byte arrived.
class COperation_GetFile : public QObject
{
    Q_OBJECT

public:
    // target: open for writing; it must outlive the transfer.
    COperation_GetFile(FtpConnection* ftp, QIODevice* target, QObject* parent = nullptr);

    // path: relative to the login folder; more than maxBytes fails the transfer.
    void Start(const QString& path, qint64 maxBytes);
    bool IsOk() const { return m_ok; }

signals:
    void Done();

public slots:
    void Cancel();
    void OnCommandFinished(int id, bool error);

private:
    void Finish(bool ok);

    FtpConnection* m_ftp;
    QIODevice* m_target;
    int m_getId = 0;
    bool m_ok = false;
    bool m_finished = false;
};
