/*
 * Plays the kernel for code under test: the service getters hand out whatever pointer the test put
 * in the public fields, so a service that was not set comes back as null. The inline setters write
 * public fields too, where the test can read the result back. Raised events and confirmations are
 * kept apart in private lists, read as copies through RaisedEvents() and Confirmations(). The
 * public fields have no lock, so set them before another thread uses the kernel.
 */
#pragma once

#include "IKernel.h"

#include <QHash>
#include <QMutex>
#include <QPixmap>

// A kernel for tests of parts that need only a few services: the services are plain
// pointers a test sets, raised events and confirmations are recorded, everything else
// answers with defaults.
class FakeKernel : public IKernel
{
    Q_OBJECT
public:
    struct Raised
    {
        QString id;
        QList<QVariant> parameters;
        quint64 uid = 0;
        QHostAddress address;
    };

    // None of these services is owned: the destructor deletes the pixmaps only, so an object set
    // here must live as long as the code under test may ask for it.
    QWidget* mainWindow = nullptr;
    ISettings* settings = nullptr;
    IItemsContainer* itemsContainer = nullptr;
    ISMIData* smiData = nullptr;
    ISNMP* snmp = nullptr;
    IEventTypes* eventTypes = nullptr;
    ISNMPcHubnames* hubnames = nullptr;
    COidTreeModel* oidTreeModel = nullptr;
    int userRole = 0;
    bool closing = false;
    bool modified = false;

    QPixmap* GetPixmap(const QString& name) override;
    void EnumPixmapNames(const QString& pattern, QStringList* names) override;
    QWidget* GetMainWindow() override { return mainWindow; }
    ISettings* GetSettings() override { return settings; }
    IItemsContainer* GetItemsContainer() override { return itemsContainer; }
    ISMIData* GetSMIData() override { return smiData; }
    ISNMP* GetSNMP() override { return snmp; }
    IEventTypes* GetEventTypes() override { return eventTypes; }
    void ConfirmAllApparatEvents(quint64 apparatUID, bool pollEventsOnly) override;
    void SetWindowTitle(QString text) override { windowTitle = text; }
    int GetUserRole() override { return userRole; }
    COidTreeModel* GetOidTreeModel() override { return oidTreeModel; }
    // Builds no new model: the caller gets the same pointer as from GetOidTreeModel() and must not
    // delete it as its own.
    COidTreeModel* CreateOidTreeModel(MibTrapCollector*) override { return oidTreeModel; }
    void SetParameter(int index, QVariant value) override;
    QVariant GetParameter(int index) override;
    void RunOidAction(quint64, QStringList, bool, int) override {}
    ISNMPcHubnames* GetSNMPcHubnames() override { return hubnames; }
    bool IsModified() override { return modified; }
    void ClearModified() override { modified = false; }
    bool IsClosing() override { return closing; }
    void RaiseEvent(QString eventTypeId, QList<QVariant> parameters, quint64 sourceUID, QHostAddress sourceAddress,
                    bool noWait) override;
    EventPriorityProperties GetPriorityProperties(int priority) override;
    void SetPriorityProperties(QMap<int, EventPriorityProperties> properties) override;
    MailingParams GetMailingParams(QString groupName) override;
    void SetMailingGroups(QMap<QString, MailingParams> groups) override;
    QMap<QString, MailingParams> GetMailingGroups() override;
    QList<EventTypeProperties> GetEventTypesSnapshot() override { return {}; }
    void ResetEventSettings() override {}
    QMap<quint64, QList<SchemePosition>> GetItemPositions() override { return positions; }
    // Replaces the whole map; schemes absent from the new one are dropped, not merged.
    void SetItemPositions(QMap<quint64, QList<SchemePosition>> p) override { positions = p; }

    // Thread-safe copies of what was recorded.
    QList<Raised> RaisedEvents() const;
    QList<QPair<quint64, bool>> Confirmations() const;

    QString windowTitle;
    QMap<quint64, QList<SchemePosition>> positions;

private:
    // Mutable so that the const readers can lock it.
    mutable QMutex m_mutex;
    QList<Raised> m_raised;
    QList<QPair<quint64, bool>> m_confirmations;
    QList<QVariant> m_parameters;
    QMap<int, EventPriorityProperties> m_priorities;
    QMap<QString, MailingParams> m_mailing;
    // Owned here: a pointer taken from this hash dangles once the kernel is destroyed.
    QHash<QString, QPixmap*> m_pixmaps;

public:
    ~FakeKernel() override { qDeleteAll(m_pixmaps); }
};
