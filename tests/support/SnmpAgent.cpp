#include "SnmpAgent.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>
#include <QUdpSocket>

#include <csignal>

SnmpAgent::~SnmpAgent()
{
    Stop();
}

int SnmpAgent::FreeUdpPort()
{
    QUdpSocket socket;
    if (!socket.bind(QHostAddress::LocalHost, 0))
        return 0;
    return socket.localPort();
}

bool SnmpAgent::Start(const QString& extraConfig)
{
    if (!m_dir.isValid())
        return false;
    m_port = FreeUdpPort();
    const QString config = m_dir.filePath(QStringLiteral("snmpd.conf"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QStringLiteral(
                   "agentaddress udp:127.0.0.1:%1\n"
                   "rocommunity public 127.0.0.1\n"
                   "rwcommunity private 127.0.0.1\n"
                   "createUser md5des MD5 authpass1 DES privpass1\n"
                   "createUser shades SHA authpass1 DES privpass1\n"
                   "createUser shaaes SHA authpass1 AES privpass1\n"
                   "createUser shaaes256 SHA authpass1 AES256 privpass1\n"
                   "rwuser md5des priv\n"
                   "rwuser shades priv\n"
                   "rwuser shaaes priv\n"
                   "rwuser shaaes256 priv\n"
                   "sysLocation Test bench\n"
                   "sysName quaxel-test-agent\n"
                   "sysServices 72\n")
                   .arg(m_port)
                   .toUtf8());
    file.write(extraConfig.toUtf8());
    file.close();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("SNMP_PERSISTENT_DIR"), m_dir.filePath(QStringLiteral("state")));
    environment.insert(QStringLiteral("MIBS"), QString());
    m_process.setProcessEnvironment(environment);
    // The agent's log goes to a file: a pipe nobody reads would fill up and stop the agent.
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.setStandardOutputFile(m_dir.filePath(QStringLiteral("snmpd.log")));
    m_process.start(QStringLiteral("/usr/sbin/snmpd"),
                    {QStringLiteral("-f"), QStringLiteral("-Lo"), QStringLiteral("-C"), QStringLiteral("-c"), config,
                     QStringLiteral("-p"), m_dir.filePath(QStringLiteral("snmpd.pid"))});
    if (!m_process.waitForStarted(5000))
        return false;
    // The agent logs its version line once it listens.
    QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired() && m_process.state() == QProcess::Running) {
        if (Log().contains(QStringLiteral("NET-SNMP version")))
            return true;
        QThread::msleep(50);
    }
    return false;
}

void SnmpAgent::Stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // A paused agent would not act on the request to end until it runs again.
    Resume();
    m_process.terminate();
    if (!m_process.waitForFinished(5000))
        m_process.kill();
    m_process.waitForFinished(2000);
}

QString SnmpAgent::Log()
{
    QFile file(m_dir.filePath(QStringLiteral("snmpd.log")));
    return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
}

bool SnmpAgent::Pause()
{
    return m_process.state() == QProcess::Running && ::kill(pid_t(m_process.processId()), SIGSTOP) == 0;
}

bool SnmpAgent::Resume()
{
    return m_process.state() == QProcess::Running && ::kill(pid_t(m_process.processId()), SIGCONT) == 0;
}
