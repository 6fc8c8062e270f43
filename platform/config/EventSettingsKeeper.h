#pragma once

#include "EventTypeProperties.h"

#include <QList>
#include <QObject>
#include <QPointer>

class IKernel;
class QAbstractItemModel;

// The operator's event type settings. A MIB reload rebuilds every event type with its
// built-in defaults; this keeps the settings across it. The last settings seen of every
// type are kept, also of types that the loaded MIBs no longer define, so that neither a
// reload nor a save loses them.
class EventSettingsKeeper : public QObject
{
    Q_OBJECT
public:
    explicit EventSettingsKeeper(IKernel* kernel, QObject* parent = nullptr);

    // Starts following the event types' rebuilds; the event types must exist by now.
    void Watch();
    // While suspended, a rebuild keeps its defaults (the caller applies settings of its own).
    void SetSuspended(bool suspended);
    // Every type's settings: the live ones (the kernel's snapshot while it closes), then
    // the last seen of types that cannot be read now.
    QList<EventTypeProperties> Collect();
    // Sets the types that exist and keeps the rest.
    void Apply(const QList<EventTypeProperties>& settings);
    // Switches on the command line of each type that still has the line it had then.
    void EnableCommandLines(const QList<EventTypeProperties>& types);
    // Forgets every setting seen (a new configuration).
    void Forget();

private slots:
    void OnAboutToRebuild();
    void OnRebuilt();

private:
    IKernel* m_kernel;
    QPointer<QAbstractItemModel> m_model;
    QList<EventTypeProperties> m_known;
    QList<EventTypeProperties> m_beforeRebuild;
    bool m_suspended = false;
};
