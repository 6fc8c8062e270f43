#pragma once

#include <QHostAddress>
#include <QList>
#include <QVariant>

#include "EventTypeProperties.h"

// One LogEvent call on its way to the GUI thread; the receiving slot deletes it.
struct PendingLogEvent
{
    EventTypeProperties type;
    QList<QVariant> parameters;
    quint64 apparatUID = 0;
    QHostAddress address;
};
