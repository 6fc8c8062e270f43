#pragma once

#include "EventTypeProperties.h"

#include <QHostAddress>
#include <QList>
#include <QVariant>

// One LogEvent call on its way to the GUI thread; the receiving slot deletes it.
struct PendingLogEvent
{
    EventTypeProperties type;
    QList<QVariant> parameters;
    quint64 apparatUID = 0;
    QHostAddress address;
};
