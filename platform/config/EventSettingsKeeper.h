#pragma once

#include "EventTypeProperties.h"

#include <QList>
#include <QObject>
#include <QPointer>

class IKernel;
class QAbstractItemModel;

// The operator's event type settings. A MIB reload rebuilds every event type with its
// built-in defaults; this keeps the settings across it. Settings of types that the
// loaded MIBs do not define are kept too, so that saving loses none of them.
class EventSettingsKeeper : public QObject
{
    Q_OBJECT
public:
    explicit EventSettingsKeeper(IKernel* kernel, QObject* parent = nullptr);

    // Starts following the event types' rebuilds; the event types must exist by now.
    void Watch();
    // While suspended, a rebuild keeps its defaults (the caller applies settings of its own).
    void SetSuspended(bool suspended);
    // Every type's settings: the live ones, or the kernel's snapshot while it closes.
    QList<EventTypeProperties> Collect() const;
    // Sets the types that exist and keeps the rest.
    void Apply(const QList<EventTypeProperties>& settings);
    // Forgets the settings of types that do not exist.
    void ForgetAbsent();

private slots:
    void OnAboutToRebuild();
    void OnRebuilt();

private:
    IKernel* m_kernel;
    QPointer<QAbstractItemModel> m_model;
    QList<EventTypeProperties> m_absent;
    QList<EventTypeProperties> m_beforeRebuild;
    bool m_suspended = false;
};
