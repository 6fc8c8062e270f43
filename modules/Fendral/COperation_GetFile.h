#pragma once

#include <QBuffer>
#include <QObject>

class FtpConnection;

// Receives one file of the update server into the dialog's receive buffer. Done()
// follows exactly once; IsOk() tells whether every byte arrived.
class COperation_GetFile : public QObject
{
    Q_OBJECT

public:
    COperation_GetFile(FtpConnection* ftp, QByteArray* buffer, QObject* parent = nullptr);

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
    QBuffer m_buffer;
    int m_getId = 0;
    bool m_ok = false;
    bool m_finished = false;
};
