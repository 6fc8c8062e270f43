#pragma once

#include <QString>
#include <QtGlobal>

// Forwarding of events to a syslog server.
struct SyslogParams
{
    bool use = false;
    QString serverAddress;
    quint16 port = 514;
};
