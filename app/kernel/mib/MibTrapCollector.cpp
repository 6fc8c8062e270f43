/*
 * Pairs notifications with groups whichever of the two comes first. A notification that no group
 * has listed yet waits in m_ungrouped for the next group node, while a name known only from a
 * group's list waits in m_notifications for its own node. GetTypesByGroup belongs after the last
 * node, as it settles whatever still waits.
 */
#include "MibTrapCollector.h"

#include "CSMIData.h"
#include "IKernel.h"
#include "MibTreeEntry.h"

MibTrapCollector::MibTrapCollector(IKernel* kernel)
    : m_kernel(kernel)
{
}

void MibTrapCollector::AddOid(const QString& oid)
{
    if (oid.isEmpty())
        return;
    auto* mib = qobject_cast<CSMIData*>(m_kernel->GetSMIData());
    if (!mib)
        return;
    MibTreeEntry entry;
    entry.oid = oid;
    mib->GetNotificationInfo(oid, &entry.isNotification, &entry.isNotificationGroup, &entry.name, &entry.members);
    AddEntry(entry);
}

void MibTrapCollector::AddEntry(const MibTreeEntry& entry)
{
    const QString& name = entry.name;
    if (entry.isNotification) {
        auto it = m_notifications.find(name);
        if (it != m_notifications.end())
            it->found = true;
        else if (!m_ungrouped.contains(name))
            m_ungrouped.append(name);
    } else if (entry.isNotificationGroup) {
        for (const QString& member : entry.members) {
            // The first group to list a name keeps it; a later group listing it too changes
            // nothing.
            if (!m_notifications.contains(member))
                m_notifications.insert(member, Notification{name, false});
        }
        // Notifications met before this group belong to it, listed or not.
        for (const QString& pending : std::as_const(m_ungrouped)) {
            // Found when the loop above has just added it as a listed member; otherwise it joins
            // this group here.
            auto it = m_notifications.find(pending);
            if (it == m_notifications.end())
                it = m_notifications.insert(pending, Notification{name, false});
            it->found = true;
        }
        m_ungrouped.clear();
    }
}

QMap<QString, QStringList> MibTrapCollector::GetTypesByGroup()
{
    const QString noGroup = tr("Без группировки");
    for (const QString& pending : std::as_const(m_ungrouped)) {
        if (!m_notifications.contains(pending))
            m_notifications.insert(pending, Notification{noGroup, true});
    }
    QMap<QString, QStringList> result;
    for (auto it = m_notifications.cbegin(); it != m_notifications.cend(); ++it) {
        // A name some group lists, but whose own node never came, is no event type.
        if (!it->found)
            continue;
        QStringList& list = result[it->group];
        if (!list.contains(it.key()))
            list.append(it.key());
    }
    return result;
}
