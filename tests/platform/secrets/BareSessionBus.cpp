/*
 * Runs a private dbus-daemon as a child process for as long as the object lives. Start() writes a
 * configuration into the temporary folder, launches the daemon on it and returns the address that
 * the daemon prints. The destructor stops the daemon while that folder, which also holds the
 * socket, still exists.
 */
#include "BareSessionBus.h"

#include <QFile>

BareSessionBus::~BareSessionBus()
{
    if (m_daemon.state() != QProcess::NotRunning) {
        m_daemon.terminate();
        // Waiting lets the daemon exit before m_daemon is destroyed and m_dir removes its folder.
        m_daemon.waitForFinished(5000);
    }
}

QString BareSessionBus::Start()
{
    // No <servicedir>: names like org.freedesktop.secrets are never activated.
    const QByteArray config = "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                              " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                              "<busconfig>\n"
                              "  <type>session</type>\n"
                              "  <listen>unix:dir="
                              + QFile::encodeName(m_dir.path())
                              + "</listen>\n"
                                "  <policy context=\"default\">\n"
                                "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                                "    <allow eavesdrop=\"true\"/>\n"
                                "    <allow own=\"*\"/>\n"
                                "  </policy>\n"
                                "</busconfig>\n";
    QFile file(m_dir.filePath("bus.conf"));
    // A short write counts as a failure too.
    if (!m_dir.isValid() || !file.open(QIODevice::WriteOnly) || file.write(config) != config.size())
        return QString();
    // Closing flushes the buffer before the daemon reads the file.
    file.close();
    // Stderr is passed through, so standard output carries the address alone.
    m_daemon.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_daemon.start(QStringLiteral("dbus-daemon"),
                   {"--nofork", "--print-address=1", "--config-file=" + file.fileName()});
    if (!m_daemon.waitForStarted(5000))
        return QString();
    // Data may arrive in pieces; the loop waits for a whole line.
    while (!m_daemon.canReadLine()) {
        if (!m_daemon.waitForReadyRead(5000))
            return QString();
    }
    return QString::fromUtf8(m_daemon.readLine()).trimmed();
}
