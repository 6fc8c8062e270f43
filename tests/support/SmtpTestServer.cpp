/*
 * Runs a Python mail server as a child process and exchanges everything but the port with it
 * through files in one folder: numbered JSON files bring accepted messages back, "hold" makes it
 * wait and "held" reports that it does. Start has to come first, because it sets the folder that
 * the other methods use.
 */
#include "SmtpTestServer.h"

#include "AnnouncedPort.h"
#include "TestPaths.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QThread>

SmtpTestServer::~SmtpTestServer()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

bool SmtpTestServer::Start(const QString& outDir, const Options& options)
{
    m_outDir = outDir;
    QDir().mkpath(outDir);
    QStringList arguments{TestPaths::SourceDir() + QStringLiteral("/tests/support/smtp_server.py"),
                          QStringLiteral("--outdir"), outDir};
    if (!options.user.isEmpty())
        arguments << QStringLiteral("--user") << options.user << QStringLiteral("--password") << options.password;
    if (!options.certFile.isEmpty())
        arguments << QStringLiteral("--cert") << options.certFile << QStringLiteral("--key") << options.keyFile;
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QStringLiteral("/usr/bin/python3"), arguments);
    if (!m_process.waitForStarted(10000))
        return false;
    // A port of 0 counts as a failed start even if the process still runs; the destructor then
    // ends it.
    m_port = AnnouncedPort(&m_process);
    return m_port != 0;
}

QList<QJsonObject> SmtpTestServer::Messages() const
{
    QList<QJsonObject> messages;
    // Files count up from 1 and the first one that cannot be opened ends the list: 1.json, 2.json
    // and 4.json give two messages.
    for (int n = 1;; ++n) {
        QFile file(m_outDir + QStringLiteral("/%1.json").arg(n));
        if (!file.open(QIODevice::ReadOnly))
            break;
        messages.append(QJsonDocument::fromJson(file.readAll()).object());
    }
    return messages;
}

bool SmtpTestServer::Hold(bool hold)
{
    const QString holdFile = m_outDir + QStringLiteral("/hold");
    if (!hold)
        return QFile::remove(holdFile);
    // The marker of an earlier hold goes first, or WaitHeld would return true at once for the new
    // one.
    QFile::remove(m_outDir + QStringLiteral("/held"));
    QFile file(holdFile);
    return file.open(QIODevice::WriteOnly);
}

bool SmtpTestServer::WaitHeld(int timeoutMs) const
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!QFile::exists(m_outDir + QStringLiteral("/held"))) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(10);
    }
    return true;
}

QStringList SmtpTestServer::AuthAttempts() const
{
    QFile file(m_outDir + QStringLiteral("/auth-attempts.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}
