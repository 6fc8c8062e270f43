/*
 * Logs in to an FTP server asynchronously and announces the outcome once through Done. Start keeps
 * the login's id, OnCommandFinished waits for that id and turns a failure into a text for the
 * user, and Finish stores the text, empty on success. A successful connection has to be fetched
 * with TakeConnection before this object is destroyed, or it is deleted along with it.
 */
#include "COperation_EstablishConnection.h"

#include "FtpConnection.h"

#include <new>

COperation_EstablishConnection::COperation_EstablishConnection(QObject* parent)
    : QObject(parent)
{
}

COperation_EstablishConnection::~COperation_EstablishConnection()
{
    delete m_ftp;
}

void COperation_EstablishConnection::Start(const QString& host, quint16 port, const QString& user,
                                           const QString& password, bool clearPasswordAllowed)
{
    m_ftp = new (std::nothrow) FtpConnection;
    if (!m_ftp) {
        // Done is emitted before Start returns here, so receivers have to be connected beforehand.
        Finish(tr("Недостаточно памяти"));
        return;
    }
    connect(m_ftp, &FtpConnection::commandFinished, this, &COperation_EstablishConnection::OnCommandFinished);
    m_loginId = m_ftp->Login(host, port, user, password, clearPasswordAllowed);
}

FtpConnection* COperation_EstablishConnection::TakeConnection()
{
    FtpConnection* connection = m_ftp;
    // The new owner's later commands then no longer reach OnCommandFinished.
    if (connection)
        disconnect(connection, nullptr, this, nullptr);
    m_ftp = nullptr;
    return connection;
}

void COperation_EstablishConnection::Cancel()
{
    // Without effect once a result is in, because Finish accepts only the first.
    Finish(tr("Операция отменена"));
}

void COperation_EstablishConnection::OnCommandFinished(int id, bool error)
{
    if (id != m_loginId)
        return;
    if (!error) {
        Finish(QString());
        return;
    }
    switch (m_ftp->LastFailure()) {
    case FtpConnection::Failure::Login:
        Finish(tr("Не удается зарегистрироваться на сервере"));
        break;
    case FtpConnection::Failure::NoTls:
        Finish(tr("Сервер обновлений не предлагает TLS, а пароль без шифрования не передается. Включите TLS на "
                  "сервере или разрешите передачу пароля без шифрования в настройках учетной записи обновлений "
                  "(ключ Fendral/UpdateServerAllowClearPassword)."));
        break;
    case FtpConnection::Failure::Tls:
        Finish(tr("Не удается установить защищенное соединение с сервером обновлений: его сертификат не "
                  "подтвержден. Проверьте адрес сервера и его сертификат."));
        break;
    default:
        Finish(tr("Не удается соединиться с сервером"));
        break;
    }
}

void COperation_EstablishConnection::Finish(const QString& text)
{
    if (m_finished)
        return;
    // Set before Abort, so a commandFinished raised during it cannot produce a second result.
    m_finished = true;
    m_error = text;
    if (!text.isEmpty() && m_ftp) {
        m_ftp->Abort();
        // Deferred because this may be running inside the connection's own signal.
        m_ftp->deleteLater();
        m_ftp = nullptr;
    }
    emit Done();
}
