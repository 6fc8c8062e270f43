#pragma once

#include <QList>
#include <QTcpServer>
#include <QTcpSocket>

// A TCP server on 127.0.0.1 that accepts connections and never says a word, like a hung
// FTP server before its greeting.
class SilentTcpServer : public QTcpServer
{
    Q_OBJECT

public:
    // False when no port could be had.
    bool Listen();
    // Connections accepted so far, and how many of them the peer has closed.
    int Accepted() const { return m_accepted; }
    int ClosedByPeer() const { return m_closed; }

private:
    void OnNewConnection();

    int m_accepted = 0;
    int m_closed = 0;
};
