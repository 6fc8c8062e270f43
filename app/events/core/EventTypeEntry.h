#pragma once

#include "ApparatUID.h"
#include "EventTypeProperties.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QList>
#include <QVariant>

class CEventsModel;
class IKernel;

// The identifier of the type that stands in for every unknown raised identifier.
QString GetDefaultEventTypeId();

// The event model's object for one event type. Its record changes only on the GUI thread
// under the owner's tree lock; readers on other threads hold that lock.
class EventTypeEntry
{
    Q_DECLARE_TR_FUNCTIONS(EventTypeEntry)

public:
    // Copies the initial record, then applies the built-in defaults for its identifier.
    EventTypeEntry(CEventsModel* owner, IKernel* kernel, const EventTypeProperties* initial);

    // The held record, for the owner's own walks.
    EventTypeProperties& Properties() { return m_properties; }
    const EventTypeProperties& Properties() const { return m_properties; }
    // Takes no lock: a caller off the GUI thread holds the owner's tree lock.
    void GetProperties(EventTypeProperties* out) const;
    // Replaces the record under the owner's tree lock; markModified then sets the
    // owner's modified flag.
    void SetProperties(const EventTypeProperties* properties, bool markModified);
    // Priority, policy and template of a well-known identifier (exact match); appends the
    // type it confirms, where there is one. Other identifiers keep their record.
    void ApplyBuiltInDefaults();
    // The untranslated built-in template of an identifier, the unknown type's included;
    // null when it has none.
    static const char* BuiltInTemplateSource(const QString& identifier);
    // That template in the current language; "" when there is none.
    static QString BuiltInTemplate(const QString& identifier);
    // Makes the record the unknown type's; fields other than the identity, the priority
    // and the template keep their values.
    void ResetUnknown();
    // The notifications of one event of this type, on the calling thread: the hand-over to
    // the events log, then beep, command line, sound file and e-mail as the record says.
    // The caller holds the owner's tree lock.
    void NotifyUser(const QList<QVariant>& parameters, ApparatUID sourceUID, const QHostAddress& source);

private:
    CEventsModel* m_owner;
    IKernel* m_kernel;
    EventTypeProperties m_properties;
};
