#pragma once

#include "EventPriorityProperties.h"
#include "EventTypeProperties.h"
#include "HubnameEntry.h"
#include "MailingParams.h"
#include "SchemePosition.h"
#include "StoredItem.h"
#include "StoredLink.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

// A whole network configuration, read from a file and checked, or taken from the
// running program, before anything is written or built.
struct ConfigDocument
{
    // Names this configuration's entry in the secret store.
    QUuid secretsId;
    quint64 nextUid = 1;
    // Parents always come before their children.
    QList<StoredItem> items;
    QList<StoredLink> links;
    // Item UID to the positions of its placeholders on other maps.
    QMap<quint64, QList<SchemePosition>> placeholders;
    QStringList mibFolders;
    // Without the preloaded files, which every MIB set has anyway.
    QStringList mibFiles;
    QList<EventTypeProperties> eventTypes;
    QMap<int, EventPriorityProperties> priorities;
    QMap<QString, MailingParams> mailingGroups;
    // Groups saved with a password: the secret store entry should hold a row for each.
    QSet<QString> groupsWithPassword;
    // Passwords kept back from groups whose recipients differ from those they were saved
    // with, until the user agrees: the group as its password was saved (server, port,
    // login, recipients, password).
    QMap<QString, MailingParams> heldPasswords;
    QString hubnamesFolder;
    QList<HubnameEntry> hubnames;
};
