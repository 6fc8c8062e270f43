#pragma once

#include "EventLoggingRules.h"

#include <QHostAddress>
#include <QString>
#include <QStringList>

// One LogEvent call on its way to the GUI thread: what the event type's logging rules and a
// row need, the description already made on the caller's thread. The receiving slot deletes it.
struct PendingLogEvent
{
    QString identifier;
    int priority = 0;
    int loggingPolicy = 0;
    EventLoggingRules userRules;
    QStringList identifiersToConfirm;
    QString description;
    quint64 apparatUID = 0;
    QHostAddress address;
};
