/*
 * Takes each incoming connection, sends nothing on it and counts it, then counts it again when it
 * disconnects.
 */
#include "SilentTcpServer.h"

bool SilentTcpServer::Listen()
{
    // UniqueConnection keeps a repeated Listen from counting twice.
    connect(this, &QTcpServer::newConnection, this, &SilentTcpServer::OnNewConnection, Qt::UniqueConnection);
    return listen(QHostAddress::LocalHost, 0);
}

void SilentTcpServer::OnNewConnection()
{
    while (QTcpSocket* socket = nextPendingConnection()) {
        ++m_accepted;
        connect(socket, &QTcpSocket::disconnected, this, [this] { ++m_closed; });
    }
}
