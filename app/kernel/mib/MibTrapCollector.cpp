#include "MibTrapCollector.h"

#include "CSMIData.h"
#include "IKernel.h"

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
    bool isNotification = false;
    bool isGroup = false;
    QString name;
    QStringList members;
    mib->GetNotificationInfo(oid, &isNotification, &isGroup, &name, &members);

    if (isNotification) {
        auto it = m_notifications.find(name);
        if (it != m_notifications.end())
            it->found = true;
        else if (!m_ungrouped.contains(name))
            m_ungrouped.append(name);
    } else if (isGroup) {
        for (const QString& member : members) {
            if (!m_notifications.contains(member))
                m_notifications.insert(member, Notification{name, false});
        }
        // Notifications met before this group belong to it, listed or not.
        for (const QString& pending : std::as_const(m_ungrouped)) {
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
        if (!it->found)
            continue;
        QStringList& list = result[it->group];
        if (!list.contains(it.key()))
            list.append(it.key());
    }
    return result;
}
