#pragma once

#include "EventLoggingRules.h"

#include <QString>
#include <QStringList>

// Settings of one event type. Crosses into the modules, so the field order
// and types must not change.
struct EventTypeProperties
{
    EventTypeProperties(const QString &oid, const QString &id)
        : numericOid(oid)
        , identifier(id)
    {
    }

    // Dotted numeric OID of the defining notification; empty for "default".
    QString numericOid;
    // Notification descriptor or built-in name; events are raised by it.
    QString identifier;
    int priority = 0;
    // 0 system event, 1 poll event, 3 userRules apply; 2 behaves like 0.
    int loggingPolicy = 0;
    EventLoggingRules userRules;
    // Message text with $N placeholders.
    QString messageTemplate;
    QStringList identifiersToConfirm;
    bool beep = false;
    bool runCommandLine = false;
    QString commandLine;
    bool playSound = false;
    // Path of a WAV file.
    QString soundFile;
    bool sendMail = false;
    // Key of the mailing groups.
    QString mailingGroup;
    // Kept and copied, never interpreted.
    bool reserved1 = false;
    bool reserved2 = false;
};
