#pragma once

#include "ApparatUID.h"
#include "EventTypeProperties.h"
#include "SyslogParams.h"

#include <QHostAddress>
#include <QList>
#include <QVariant>

// What the event dispatch needs of the kernel beyond IKernel. The kernel implements it
// and hands itself to the event model; both operations are called on the dispatching
// thread, which may be any thread.
class IEventSink
{
public:
    // Hands the event to the events log module's LogEvent export; nothing when none is bound.
    virtual void LogEvent(const EventTypeProperties* properties, QList<QVariant> parameters, ApparatUID sourceUID,
                          QHostAddress source) = 0;
    // A copy of the settings store's syslog settings, taken under its own lock.
    virtual SyslogParams GetSyslogParams() = 0;

protected:
    ~IEventSink() = default;
};
