#pragma once

#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A real Net-SNMP agent (snmpd) for tests, on 127.0.0.1 at a free unprivileged port, with
// its configuration and persistent state in a temporary folder.
// Communities: "public" (read), "private" (read-write). SNMPv3 users with read-write
// access, authentication password "authpass1" and privacy password "privpass1":
// "md5des" (MD5/DES), "shades" (SHA/DES), "shaaes" (SHA/AES), "shaaes256" (SHA/AES-256).
// sysContact.0 stays writable.
class SnmpAgent
{
public:
    SnmpAgent() = default;
    ~SnmpAgent();

    // The agent started next listens on [::1] too, at the same ports, and its communities
    // answer ::1 as well.
    void AlsoListenOnIpv6() { m_ipv6 = true; }
    // Starts the agent; `extraConfig` lines are appended to its configuration. It listens
    // on `ports` free ports, the same agent on each.
    bool Start(const QString& extraConfig = QString(), int ports = 1);
    // Stops the agent and starts it again on the same port with `extraConfig` instead,
    // its persistent state gone: as a replaced device, or an agent that keeps none.
    bool Restart(const QString& extraConfig);
    void Stop();
    // The agent stops answering (its process is stopped) until Resume; requests sent
    // meanwhile wait in its socket.
    bool Pause();
    bool Resume();
    int Port() const { return m_ports.value(0); }
    const QList<int>& Ports() const { return m_ports; }
    QString Log();

    // Runs a Net-SNMP command-line tool (snmpget, snmpset, snmptrap...) without MIB
    // modules: its standard output, trimmed, or "failed".
    static QString RunTool(const QString& tool, const QStringList& arguments);
    // A free UDP port on 127.0.0.1 (nothing listens there once this returns).
    static int FreeUdpPort();
    // Starts snmpd in the foreground on `config`, with its configuration, log ("snmpd.log")
    // and state in `folder`; true once it listens, within `waitMs`.
    static bool StartSnmpd(QProcess* process, const QString& folder, const QString& config, int waitMs);

private:
    QString Config(const QString& extraConfig) const;

    QTemporaryDir m_dir;
    QProcess m_process;
    QList<int> m_ports;
    bool m_ipv6 = false;
};
