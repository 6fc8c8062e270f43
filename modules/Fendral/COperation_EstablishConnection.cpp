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
                                           const QString& password)
{
    m_ftp = new (std::nothrow) FtpConnection;
    if (!m_ftp) {
        Finish(tr("Недостаточно памяти"));
        return;
    }
    connect(m_ftp, &FtpConnection::commandFinished, this, &COperation_EstablishConnection::OnCommandFinished);
    m_loginId = m_ftp->Login(host, port, user, password);
}

FtpConnection* COperation_EstablishConnection::TakeConnection()
{
    FtpConnection* connection = m_ftp;
    if (connection)
        disconnect(connection, nullptr, this, nullptr);
    m_ftp = nullptr;
    return connection;
}

void COperation_EstablishConnection::Cancel()
{
    Finish(tr("Операция отменена"));
}

void COperation_EstablishConnection::OnCommandFinished(int id, bool error)
{
    if (id != m_loginId)
        return;
    if (!error)
        Finish(QString());
    else if (m_ftp->LastFailure() == FtpConnection::Failure::Login)
        Finish(tr("Не удается зарегистрироваться на сервере"));
    else
        Finish(tr("Не удается соединиться с сервером"));
}

void COperation_EstablishConnection::Finish(const QString& text)
{
    if (m_finished)
        return;
    m_finished = true;
    m_error = text;
    if (!text.isEmpty() && m_ftp) {
        m_ftp->Abort();
        m_ftp->deleteLater();
        m_ftp = nullptr;
    }
    emit Done();
}
