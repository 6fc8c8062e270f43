#pragma once

#include <QString>
#include <QStringList>

// A notification or notification group of the MIB tree, with what the event types'
// collector needs to know of it.
struct MibTreeEntry
{
    QString oid;
    bool isNotification = false;
    bool isNotificationGroup = false;
    // The descriptor of a notification or a notification group.
    QString name;
    // A notification group's members.
    QStringList members;
};
