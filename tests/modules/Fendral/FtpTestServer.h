#pragma once

#include <QProcess>
#include <QString>

// A real FTP server on 127.0.0.1 (Debian's pyftpdlib, run by ftp_server.py) serving one
// folder to one account.
class FtpTestServer
{
public:
    ~FtpTestServer();

    // throttle: bytes per second for downloads, 0 for no limit. False when it did not come up.
    bool Start(const QString& root, const QString& user, const QString& password, int throttle = 0);
    quint16 Port() const { return m_port; }
    // Ends the server at once, as a crash would.
    void Kill();

private:
    QProcess m_process;
    quint16 m_port = 0;
};
