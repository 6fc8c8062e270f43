/*
 * Turns one Get() of the shared connection into a single Done(), matched by command id; later
 * results are dropped.
 */
#include "COperation_GetFile.h"

#include "FtpConnection.h"

COperation_GetFile::COperation_GetFile(FtpConnection* ftp, QIODevice* target, QObject* parent)
    : QObject(parent)
    , m_ftp(ftp)
    , m_target(target)
{
}

void COperation_GetFile::Start(const QString& path, qint64 maxBytes)
{
    connect(m_ftp, &FtpConnection::commandFinished, this, &COperation_GetFile::OnCommandFinished);
    m_getId = m_ftp->Get(path, m_target, maxBytes);
}

void COperation_GetFile::Cancel()
{
    // Only reports the failure; the transfer runs on until the dialog's EndRun() aborts the
    // connection.
    Finish(false);
}

void COperation_GetFile::OnCommandFinished(int id, bool error)
{
    if (id == m_getId)
        Finish(!error);
}

void COperation_GetFile::Finish(bool ok)
{
    if (m_finished)
        return;
    m_finished = true;
    m_ok = ok;
    emit Done();
}
