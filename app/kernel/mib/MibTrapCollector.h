#pragma once

#include <QCoreApplication>
#include <QMap>
#include <QString>
#include <QStringList>

class IKernel;
struct MibTreeEntry;

// Gathers the MIB's notifications while the MIB tree is built (every node is handed
// over after its children) and groups them by the notification groups that list them.
class MibTrapCollector
{
    Q_DECLARE_TR_FUNCTIONS(MibTrapCollector)

public:
    explicit MibTrapCollector(IKernel* kernel);

    // Looks the node up in the MIB database.
    void AddOid(const QString& oid);
    // A node whose notification facts are known already (the MIB tree's walk).
    void AddEntry(const MibTreeEntry& entry);
    // Group name to notification descriptors; notifications of no group under
    // "Без группировки".
    QMap<QString, QStringList> GetTypesByGroup();

private:
    struct Notification
    {
        QString group;
        // The notification's own node was met, not only its name in a group.
        bool found = false;
    };

    IKernel* m_kernel;
    QMap<QString, Notification> m_notifications;
    // Notifications met before any group that could claim them.
    QStringList m_ungrouped;
};
