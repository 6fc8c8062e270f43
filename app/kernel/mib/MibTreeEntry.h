#pragma once

#include <QString>
#include <QStringList>

// One node of the MIB tree as the database walks it, with what the event types'
// collector needs to know of it.
struct MibTreeEntry
{
    QString oid;
    // 1 for the root's children.
    int depth = 0;
    bool isNotification = false;
    bool isNotificationGroup = false;
    // The descriptor of a notification or a notification group.
    QString name;
    // A notification group's members.
    QStringList members;
};
