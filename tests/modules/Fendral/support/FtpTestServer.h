#pragma once

#include <QProcess>
#include <QString>

// A real FTP server on 127.0.0.1 (Debian's pyftpdlib, run by ftp_server.py) serving one
// folder to one account.
class FtpTestServer
{
public:
    struct Options
    {
        int throttle = 0;       // bytes per second for downloads, 0 for no limit
        QString tlsPem;         // certificate and key: TLS required on every connection
        bool anonymous = false; // the anonymous user may log in too
        QString commandsFile;   // receives one line per command: its name, "tls" or "clear"
    };

    ~FtpTestServer();

    // False when it did not come up.
    bool Start(const QString& root, const QString& user, const QString& password, const Options& options);
    bool Start(const QString& root, const QString& user, const QString& password);
    quint16 Port() const { return m_port; }
    // Ends the server at once, as a crash would.
    void Kill();

private:
    QProcess m_process;
    quint16 m_port = 0;
};
