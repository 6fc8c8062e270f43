/*
 * Runs ftp_server.py as a child process for one test. Start turns the options into arguments,
 * passes the password through standard input and then waits for the port the script announces;
 * Kill, also called by the destructor, ends the child.
 */
#include "FtpTestServer.h"

#include "AnnouncedPort.h"
#include "TestPaths.h"

FtpTestServer::~FtpTestServer()
{
    Kill();
}

bool FtpTestServer::Start(const QString& root, const QString& user, const QString& password)
{
    return Start(root, user, password, Options());
}

bool FtpTestServer::Start(const QString& root, const QString& user, const QString& password, const Options& options)
{
    QStringList arguments{TestPaths::SourceDir() + QStringLiteral("/tests/modules/Fendral/ftp_server.py"),
                          QStringLiteral("--root"),
                          root,
                          QStringLiteral("--user"),
                          user,
                          QStringLiteral("--throttle"),
                          QString::number(options.throttle)};
    if (!options.tlsPem.isEmpty())
        arguments << QStringLiteral("--tls") << options.tlsPem;
    if (options.anonymous)
        arguments << QStringLiteral("--anonymous");
    if (!options.commandsFile.isEmpty())
        arguments << QStringLiteral("--commands") << options.commandsFile;
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QStringLiteral("/usr/bin/python3"), arguments);
    if (!m_process.waitForStarted(10000))
        return false;
    // Sent over standard input, the password stays out of the process's argument list. The newline
    // ends it.
    m_process.write(password.toUtf8() + '\n');
    m_port = AnnouncedPort(&m_process);
    // Port 0 means that no port was announced, so the start counts as failed.
    return m_port != 0;
}

void FtpTestServer::Kill()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        // Waiting reaps the killed child.
        m_process.waitForFinished(5000);
    }
}
