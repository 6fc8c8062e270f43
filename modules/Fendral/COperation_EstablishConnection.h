#pragma once

#include <QObject>
#include <QString>

class FtpConnection;

// Connects to the update server and logs in. Done() follows exactly once: with the
// connection on success, with an error text otherwise.
class COperation_EstablishConnection : public QObject
{
    Q_OBJECT

public:
    explicit COperation_EstablishConnection(QObject* parent = nullptr);
    ~COperation_EstablishConnection() override;

    // clearPasswordAllowed: the password may go to a server without TLS.
    void Start(const QString& host, quint16 port, const QString& user, const QString& password,
               bool clearPasswordAllowed);
    // The logged-in connection, handed to the caller; null after a failure.
    FtpConnection* TakeConnection();
    // Empty on success.
    QString ErrorText() const { return m_error; }

signals:
    void Done();

public slots:
    void Cancel();
    void OnCommandFinished(int id, bool error);

private:
    void Finish(const QString& text);

    FtpConnection* m_ftp = nullptr;
    QString m_error;
    int m_loginId = 0;
    bool m_finished = false;
};
