/*
 * Answers event type lookups from one hard-coded entry, while changes are ignored and priority
 * names and logging rules come back as defaults.
 */
#pragma once

#include "FakeSettings.h"
#include "IEventTypes.h"

// Event types that know one trap: linkDown's numeric OID.
class OneTrapEventTypes : public IEventTypes
{
public:
    bool GetEventTypeProperties(const QString& identifier, EventTypeProperties* properties) const override
    {
        // The text must match exactly: the same OID with a leading dot is unknown, and properties
        // then stays untouched.
        if (identifier != QStringLiteral("1.3.6.1.6.3.1.1.5.3"))
            return false;
        *properties = EventTypeProperties(identifier, QStringLiteral("linkDown"));
        return true;
    }
    void SetEventTypeProperties(const QString&, const EventTypeProperties*) override {}
    QStringList GetEventTypeNames() const override { return {QStringLiteral("linkDown")}; }
    QString GetPriorityName(int) const override { return {}; }
    EventLoggingRules GetDefaultLoggingRules(int) const override { return {}; }
    void DropMissingMailingGroups() override {}
};
