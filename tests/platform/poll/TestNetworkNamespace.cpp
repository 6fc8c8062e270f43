/*
 * Drives the `ip` command to build a second host for tests: a network namespace joined to ours by
 * a veth pair. Create picks the names and the subnet that the other methods rely on, so it has to
 * come first. Each step runs through Ip, which reports failure in an error text. The destructor
 * calls Remove, which also clears up after a Create that failed halfway.
 */
#include "TestNetworkNamespace.h"

#include <QCoreApplication>
#include <QProcess>

TestNetworkNamespace::~TestNetworkNamespace()
{
    Remove();
}

bool TestNetworkNamespace::Ip(const QStringList& arguments, QString* error)
{
    QProcess ip;
    ip.setProcessChannelMode(QProcess::MergedChannels);
    ip.start(QStringLiteral("ip"), arguments);
    // False from waitForFinished covers both a program that could not start and one still running
    // after 10 seconds.
    if (!ip.waitForFinished(10000) || ip.exitStatus() != QProcess::NormalExit || ip.exitCode() != 0) {
        *error =
            QStringLiteral("ip %1: %2").arg(arguments.join(QLatin1Char(' ')), QString::fromLocal8Bit(ip.readAll()));
        return false;
    }
    return true;
}

bool TestNetworkNamespace::Create(QString* error)
{
    // Names and subnet from the process id, so that parallel test programs do not meet.
    const qint64 pid = QCoreApplication::applicationPid();
    m_name = QStringLiteral("qxpoll%1").arg(pid);
    m_nearLink = QStringLiteral("qxn%1").arg(pid);
    m_farLink = QStringLiteral("qxf%1").arg(pid);
    const QString subnet = QStringLiteral("10.%1.%2.").arg(100 + pid % 100).arg(pid / 100 % 250);
    m_farAddress = QHostAddress(subnet + QStringLiteral("2"));
    if (!Ip({QStringLiteral("netns"), QStringLiteral("add"), m_name}, error))
        return false;
    // Set before the links are made, so that a failure in the chain below still lets Remove delete
    // the namespace.
    m_created = true;
    return Ip({QStringLiteral("link"), QStringLiteral("add"), m_nearLink, QStringLiteral("type"),
               QStringLiteral("veth"), QStringLiteral("peer"), QStringLiteral("name"), m_farLink,
               QStringLiteral("netns"), m_name},
              error)
           && Ip({QStringLiteral("addr"), QStringLiteral("add"), subnet + QStringLiteral("1/30"), QStringLiteral("dev"),
                  m_nearLink},
                 error)
           && Ip({QStringLiteral("link"), QStringLiteral("set"), m_nearLink, QStringLiteral("up")}, error)
           && Ip({QStringLiteral("-n"), m_name, QStringLiteral("addr"), QStringLiteral("add"),
                  subnet + QStringLiteral("2/30"), QStringLiteral("dev"), m_farLink},
                 error)
           && Ip({QStringLiteral("-n"), m_name, QStringLiteral("link"), QStringLiteral("set"), m_farLink,
                  QStringLiteral("up")},
                 error)
           && Ip({QStringLiteral("-n"), m_name, QStringLiteral("link"), QStringLiteral("set"), QStringLiteral("lo"),
                  QStringLiteral("up")},
                 error);
}

bool TestNetworkNamespace::SetPingGroupRange(const QString& range, QString* error)
{
    // The shell runs inside the namespace because /proc/sys/net shows the settings of the
    // namespace of the process that opens it.
    return Ip({QStringLiteral("netns"), QStringLiteral("exec"), m_name, QStringLiteral("sh"), QStringLiteral("-c"),
               QStringLiteral("echo '%1' > /proc/sys/net/ipv4/ping_group_range").arg(range)},
              error);
}

QString TestNetworkNamespace::Path() const
{
    return QStringLiteral("/var/run/netns/") + m_name;
}

bool TestNetworkNamespace::TakeDownFarEnd(QString* error)
{
    return Ip({QStringLiteral("-n"), m_name, QStringLiteral("link"), QStringLiteral("set"), m_farLink,
               QStringLiteral("down")},
              error);
}

void TestNetworkNamespace::Remove()
{
    if (!m_created)
        return;
    // Cleared first, so a second call, such as the destructor's after an explicit Remove, does
    // nothing.
    m_created = false;
    QString ignored;
    // Deleting the namespace destroys the veth pair with it.
    Ip({QStringLiteral("netns"), QStringLiteral("del"), m_name}, &ignored);
    // A namespace that a process still holds outlives its name; deleting the near end removes the
    // pair even then.
    Ip({QStringLiteral("link"), QStringLiteral("del"), m_nearLink}, &ignored);
}
