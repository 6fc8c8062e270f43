#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A private D-Bus session bus that starts no services on demand: a bus on which
// no Secret Service will ever answer.
class BareSessionBus
{
public:
    BareSessionBus() = default;
    ~BareSessionBus();

    BareSessionBus(const BareSessionBus&) = delete;
    BareSessionBus& operator=(const BareSessionBus&) = delete;

    // The bus address, or an empty string when dbus-daemon did not start.
    QString Start();

private:
    QTemporaryDir m_dir;
    QProcess m_daemon;
};
