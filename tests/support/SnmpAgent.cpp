/*
 * Writes an snmpd configuration into a temporary folder, runs the daemon on it and watches its log
 * to learn when it listens. Start picks the ports and Restart reuses them, so Start has to come
 * first. Both go through StartSnmpd, which also works alone on a caller's process and folder.
 * Pause and Resume signal the same process that Stop ends.
 */
#include "SnmpAgent.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QThread>
#include <QUdpSocket>

#include <csignal>

SnmpAgent::~SnmpAgent()
{
    Stop();
}

int SnmpAgent::FreeUdpPort()
{
    // Port 0 lets the system choose; the socket closes on return, which frees the number for the
    // agent to bind.
    QUdpSocket socket;
    if (!socket.bind(QHostAddress::LocalHost, 0))
        return 0;
    return socket.localPort();
}

QString SnmpAgent::RunTool(const QString& tool, const QStringList& arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("MIBS"), QString());
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral("/usr/bin/") + tool, arguments);
    // A tool that cannot start, runs longer than 10 seconds, crashes or exits with a non-zero code
    // gives the same "failed".
    if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QStringLiteral("failed");
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

bool SnmpAgent::Start(const QString& extraConfig, int ports)
{
    if (!m_dir.isValid())
        return false;
    m_ports.clear();
    while (m_ports.size() < ports) {
        const int port = FreeUdpPort();
        if (port == 0)
            return false;
        // Each probe socket is closed before the next draw, so a number can come up twice: with
        // ports = 2, drawing 40001, 40001, 40002 takes three rounds.
        if (!m_ports.contains(port))
            m_ports.append(port);
    }
    return StartSnmpd(&m_process, m_dir.path(), Config(extraConfig), 10000);
}

bool SnmpAgent::Restart(const QString& extraConfig)
{
    // Gone at once, as a device that is switched off: a paused agent that resumed to end
    // would still answer what waits in its socket.
    m_process.kill();
    m_process.waitForFinished(5000);
    // The state folder is removed after the kill, so that the old agent cannot write into it
    // again.
    if (!QDir(m_dir.filePath(QStringLiteral("state"))).removeRecursively())
        return false;
    return StartSnmpd(&m_process, m_dir.path(), Config(extraConfig), 10000);
}

QString SnmpAgent::Config(const QString& extraConfig) const
{
    QStringList addresses;
    for (int port : m_ports) {
        addresses << QStringLiteral("udp:127.0.0.1:%1").arg(port);
        if (m_ipv6)
            addresses << QStringLiteral("udp6:[::1]:%1").arg(port);
    }
    const QString ipv6Communities = m_ipv6 ? QStringLiteral("rocommunity6 public ::1\n"
                                                            "rwcommunity6 private ::1\n")
                                           : QString();
    return QStringLiteral("agentaddress %1\n"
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
               .arg(addresses.join(QLatin1Char(',')))
           + ipv6Communities + extraConfig;
}

bool SnmpAgent::StartSnmpd(QProcess* process, const QString& folder, const QString& config, int waitMs)
{
    const QDir dir(folder);
    const QString configPath = dir.filePath(QStringLiteral("snmpd.conf"));
    QFile file(configPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(config.toUtf8()) < 0)
        return false;
    // Closing flushes the buffered text, so the daemon finds the whole configuration when it
    // starts.
    file.close();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("SNMP_PERSISTENT_DIR"), dir.filePath(QStringLiteral("state")));
    environment.insert(QStringLiteral("MIBS"), QString());
    process->setProcessEnvironment(environment);
    // The agent's log goes to a file: a pipe nobody reads would fill up and stop the agent.
    process->setProcessChannelMode(QProcess::MergedChannels);
    // The log is truncated at each start, so the version line of an earlier run cannot pass for
    // this one's.
    process->setStandardOutputFile(dir.filePath(QStringLiteral("snmpd.log")));
    // With -f the daemon does not fork away, so the QProcess keeps tracking the real agent and its
    // process id stays right for signals.
    process->start(QStringLiteral("/usr/sbin/snmpd"),
                   {QStringLiteral("-f"), QStringLiteral("-Lo"), QStringLiteral("-C"), QStringLiteral("-c"), configPath,
                    QStringLiteral("-p"), dir.filePath(QStringLiteral("snmpd.pid"))});
    if (!process->waitForStarted(5000))
        return false;
    // The agent logs its version line once it listens.
    QDeadlineTimer deadline(waitMs);
    // A daemon that exits early ends the loop without using up waitMs. After a timeout the process
    // is still running and is the caller's to end.
    while (!deadline.hasExpired() && process->state() == QProcess::Running) {
        QFile log(dir.filePath(QStringLiteral("snmpd.log")));
        if (log.open(QIODevice::ReadOnly) && log.readAll().contains("NET-SNMP version"))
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
    // The agent gets 5 seconds to end by itself before it is killed; the last wait collects the
    // killed process.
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
    // The state is checked first because the process id is 0 when nothing runs, and kill with 0
    // would stop the test's own process group.
    return m_process.state() == QProcess::Running && ::kill(pid_t(m_process.processId()), SIGSTOP) == 0;
}

bool SnmpAgent::Resume()
{
    return m_process.state() == QProcess::Running && ::kill(pid_t(m_process.processId()), SIGCONT) == 0;
}
