#include "EventSettingsKeeper.h"

#include "IEventTypes.h"
#include "IKernel.h"

#include <QAbstractItemModel>
#include <QSet>

namespace {

const EventTypeProperties* Find(const QList<EventTypeProperties>& list, const QString& identifier)
{
    for (const EventTypeProperties& properties : list) {
        if (properties.identifier == identifier)
            return &properties;
    }
    return nullptr;
}

} // namespace

EventSettingsKeeper::EventSettingsKeeper(IKernel* kernel, QObject* parent)
    : QObject(parent)
    , m_kernel(kernel)
{
}

void EventSettingsKeeper::Watch()
{
    if (m_model)
        return;
    // The event types are the model that the main window shows. Its reset brackets a
    // rebuild with no lock held; the MIB database's own signals cannot serve, since the
    // first comes while the database is locked and the types cannot be read then.
    m_model = dynamic_cast<QAbstractItemModel*>(m_kernel->GetEventTypes());
    if (!m_model)
        return;
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, &EventSettingsKeeper::OnAboutToRebuild);
    connect(m_model, &QAbstractItemModel::modelReset, this, &EventSettingsKeeper::OnRebuilt);
}

void EventSettingsKeeper::SetSuspended(bool suspended)
{
    m_suspended = suspended;
}

QList<EventTypeProperties> EventSettingsKeeper::Collect()
{
    QList<EventTypeProperties> settings;
    QSet<QString> seen;
    if (const IEventTypes* types = m_kernel->GetEventTypes()) {
        for (const QString& name : types->GetEventTypeNames()) {
            EventTypeProperties properties{QString(), QString()};
            // Just before a rebuild the names are resolved by the new MIBs already: a
            // type whose module went away keeps the settings seen last.
            if (types->GetEventTypeProperties(name, &properties))
                settings.append(properties);
            else if (const EventTypeProperties* known = Find(m_known, name))
                settings.append(*known);
            else
                continue;
            seen.insert(name);
        }
    } else {
        for (const EventTypeProperties& properties : m_kernel->GetEventTypesSnapshot()) {
            // A name the snapshot could not find leaves its record empty.
            if (properties.identifier.isEmpty())
                continue;
            settings.append(properties);
            seen.insert(properties.identifier);
        }
    }
    for (const EventTypeProperties& properties : std::as_const(m_known)) {
        if (!seen.contains(properties.identifier))
            settings.append(properties);
    }
    m_known = settings;
    return settings;
}

void EventSettingsKeeper::Apply(const QList<EventTypeProperties>& settings)
{
    m_known = settings;
    IEventTypes* types = m_kernel->GetEventTypes();
    if (!types)
        return;
    for (const EventTypeProperties& stored : settings) {
        EventTypeProperties current{QString(), QString()};
        if (!types->GetEventTypeProperties(stored.identifier, &current))
            continue;
        // The type's OID is the one the loaded MIBs give it now.
        EventTypeProperties merged = stored;
        merged.numericOid = current.numericOid;
        merged.identifier = current.identifier;
        types->SetEventTypeProperties(stored.identifier, &merged);
    }
}

void EventSettingsKeeper::EnableCommandLines(const QList<EventTypeProperties>& types)
{
    IEventTypes* live = m_kernel->GetEventTypes();
    for (const EventTypeProperties& type : types) {
        EventTypeProperties current{QString(), QString()};
        if (live && live->GetEventTypeProperties(type.identifier, &current)
            && current.commandLine == type.commandLine) {
            current.runCommandLine = true;
            live->SetEventTypeProperties(type.identifier, &current);
        }
        // Also the kept settings of a type that the loaded MIBs do not define now.
        for (EventTypeProperties& known : m_known) {
            if (known.identifier == type.identifier && known.commandLine == type.commandLine)
                known.runCommandLine = true;
        }
    }
}

void EventSettingsKeeper::Forget()
{
    m_known.clear();
}

void EventSettingsKeeper::OnAboutToRebuild()
{
    if (!m_suspended)
        m_beforeRebuild = Collect();
}

void EventSettingsKeeper::OnRebuilt()
{
    if (m_suspended)
        return;
    Apply(m_beforeRebuild);
    m_beforeRebuild.clear();
}
