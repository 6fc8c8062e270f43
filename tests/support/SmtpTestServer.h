#pragma once

#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

// A real SMTP server on 127.0.0.1 (Debian's aiosmtpd, run by smtp_server.py) that records
// every message it accepts.
class SmtpTestServer
{
public:
    struct Options
    {
        QString user; // AUTH required when set
        QString password;
        QString certFile; // STARTTLS offered when set
        QString keyFile;
    };

    ~SmtpTestServer();

    // Starts the server; messages go to outDir. False when it did not come up.
    bool Start(const QString& outDir, const Options& options);
    quint16 Port() const { return m_port; }
    // Accepted messages in arrival order: mail_from, rcpt_tos, subject and body as decoded
    // by Python's e-mail package, raw, authenticated, tls.
    QList<QJsonObject> Messages() const;
    // While held, the server answers no message's data; WaitHeld waits until one waits so.
    // False when the hold could not be set.
    bool Hold(bool hold);
    bool WaitHeld(int timeoutMs = 10000) const;
    // Every AUTH command received, in order: "tls" or "plain" for how it came.
    QStringList AuthAttempts() const;

private:
    QProcess m_process;
    QString m_outDir;
    quint16 m_port = 0;
};
