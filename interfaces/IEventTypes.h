#pragma once

#include "EventLoggingRules.h"
#include "EventTypeProperties.h"

#include <QString>
#include <QStringList>

// The event types as the kernel, the dialogs and the modules see them.
class IEventTypes
{
public:
    // Identifier "default" names the type of unknown events; others are
    // resolved to their numeric OID first. Leaves *properties untouched and
    // returns false when no type is found.
    virtual bool GetEventTypeProperties(const QString &identifier, EventTypeProperties *properties) const = 0;
    // Replaces the whole record of the found type; does nothing otherwise.
    virtual void SetEventTypeProperties(const QString &identifier, const EventTypeProperties *properties) = 0;
    // Group by group in tree order; "default" first.
    virtual QStringList GetEventTypeNames() const = 0;
    virtual QString GetPriorityName(int priority) const = 0;
    // The fixed rules of the policies that do not use their own.
    virtual EventLoggingRules GetDefaultLoggingRules(int loggingPolicy) const = 0;
    // Clears references to mailing groups that no longer exist.
    virtual void DropMissingMailingGroups() = 0;

protected:
    // Never deleted through this interface; the owner deletes the implementation.
    ~IEventTypes() = default;
};
