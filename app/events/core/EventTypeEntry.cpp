/*
 * Holds the record of one event type, fills it from a table of well-known identifiers and carries
 * out the notifications when such an event is raised. The constructor copies the given record and
 * then lets a matching table row overwrite part of it. SetProperties later replaces the whole
 * record under the owner's tree lock, while ApplyBuiltInDefaults and ResetUnknown change parts of
 * it without taking that lock. NotifyUser reads the record in place, so its caller's lock is what
 * keeps the values steady from the log entry to the e-mail.
 */
#include "EventTypeEntry.h"

#include "CEventsModel.h"
#include "FormatEventDescription.h"
#include "GetEventSourceText.h"
#include "IEventMailQueue.h"
#include "IEventSink.h"
#include "IKernel.h"
#include "InterfaceLocale.h"
#include "NotificationActions.h"

#include <QDateTime>
#include <QMutexLocker>
#include <QObject>

namespace {

struct BuiltInType
{
    // Matched whole and case-sensitively against the record's identifier.
    const char* identifier;
    int priority;
    int loggingPolicy;
    // UTF-8 source text that is also the lookup key for its translation, so rewording it detaches
    // the existing translations.
    const char* messageTemplate;
    // Null when the type confirms no other. The two poll types name each other, so either result
    // confirms the opposite one.
    const char* confirms;
};

// Templates are translated in the context "QObject", except the information type's.
const BuiltInType kBuiltInTypes[] = {
    {"zelvaneQuaxelEventInformation", 0, 0, "$1", nullptr},
    {"zelvaneQuaxelEventPollBad", 6, 1, QT_TRANSLATE_NOOP("QObject", "Устройство не отвечает на опрос."),
     "zelvaneQuaxelEventPollGood"},
    {"zelvaneQuaxelEventPollGood", 1, 1, QT_TRANSLATE_NOOP("QObject", "Устройство отвечает на опрос."),
     "zelvaneQuaxelEventPollBad"},
    {"zelvaneQuaxelEventSnmpCantOpenTrapPort", 2, 0,
     QT_TRANSLATE_NOOP("QObject", "Не удается захватить порт для получения SNMP-ловушек."), nullptr},
    {"zelvaneQuaxelEventSnmpGetError", 2, 0, QT_TRANSLATE_NOOP("QObject", "Ошибка SNMP-запроса get."), nullptr},
    {"zelvaneQuaxelEventSnmpGetNextError", 2, 0, QT_TRANSLATE_NOOP("QObject", "Ошибка SNMP-запроса get-next."),
     nullptr},
    {"zelvaneQuaxelEventSnmpGetNextTimeout", 2, 0, QT_TRANSLATE_NOOP("QObject", "Таймаут SNMP-запроса get-next."),
     nullptr},
    {"zelvaneQuaxelEventSnmpGetTimeout", 2, 0, QT_TRANSLATE_NOOP("QObject", "Таймаут SNMP-запроса get."), nullptr},
    {"zelvaneQuaxelEventSnmpSetError", 2, 0, QT_TRANSLATE_NOOP("QObject", "Ошибка SNMP-запроса set."), nullptr},
    {"zelvaneQuaxelEventSnmpSetTimeout", 2, 0, QT_TRANSLATE_NOOP("QObject", "Таймаут SNMP-запроса set."), nullptr},
    {"zelvaneQuaxelEventSnmpTrapError", 2, 0, QT_TRANSLATE_NOOP("QObject", "Ошибка в SNMP-уведомлении trap."), nullptr},
    {"zelvaneQuaxelEventSnmpUnknownTrap", 1, 0, QT_TRANSLATE_NOOP("QObject", "Неизвестная SNMP-ловушка"), nullptr},
    {"dsx1LineStatusChange", 1, 0, QT_TRANSLATE_NOOP("QObject", "Смена состояния ds1: $3=$4, $6=$7"), nullptr},
    {"linkDown", 1, 0, QT_TRANSLATE_NOOP("QObject", "Отключился интерфейс $4"), nullptr},
    {"linkUp", 1, 0, QT_TRANSLATE_NOOP("QObject", "Включился интерфейс $4"), nullptr},
    {"ethLineStatusChange", 1, 0, QT_TRANSLATE_NOOP("QObject", "Смена состояния eth: $3=$4"), nullptr},
    {"pgs1LineStatusChange", 1, 0, QT_TRANSLATE_NOOP("QObject", "Смена состояния pgs1: $3=$4"), nullptr},
    {"authenticationFailure", 1, 0, QT_TRANSLATE_NOOP("QObject", "Ошибка аутентификации."), nullptr},
    {"coldStart", 1, 0, QT_TRANSLATE_NOOP("QObject", "Запуск устройства."), nullptr},
    {"warmStart", 1, 0, QT_TRANSLATE_NOOP("QObject", "Восстановление устройства."), nullptr},
    {"snmpTrapEnterprise", 1, 0, QT_TRANSLATE_NOOP("QObject", "Уведомление snmpTrapEnterprise."), nullptr},
};

const char kInformationType[] = "zelvaneQuaxelEventInformation";

} // namespace

QString GetDefaultEventTypeId()
{
    return QStringLiteral("default");
}

EventTypeEntry::EventTypeEntry(CEventsModel* owner, IKernel* kernel, const EventTypeProperties* initial)
    : m_owner(owner)
    , m_kernel(kernel)
    , m_properties(*initial)
{
    // Runs after the copy, so for a built-in identifier the table's priority, policy and template
    // win over those passed in.
    ApplyBuiltInDefaults();
}

void EventTypeEntry::GetProperties(EventTypeProperties* out) const
{
    *out = m_properties;
}

void EventTypeEntry::SetProperties(const EventTypeProperties* properties, bool markModified)
{
    {
        // The scope ends before SetModified, which therefore runs without this lock.
        QMutexLocker lock(m_owner->TreeLock());
        m_properties = *properties;
    }
    if (markModified)
        m_owner->SetModified(true);
}

void EventTypeEntry::ApplyBuiltInDefaults()
{
    // A linear search that stops at the first match. For example, zelvaneQuaxelEventPollBad gets
    // priority 6, policy 1 and its translated text, and zelvaneQuaxelEventPollGood joins its
    // confirm list.
    for (const BuiltInType& type : kBuiltInTypes) {
        if (m_properties.identifier != QLatin1String(type.identifier))
            continue;
        m_properties.priority = type.priority;
        m_properties.loggingPolicy = type.loggingPolicy;
        // The information type's template is a bare placeholder with nothing to translate, so it
        // bypasses tr.
        m_properties.messageTemplate = qstrcmp(type.identifier, kInformationType) == 0
                                           ? QString::fromUtf8(type.messageTemplate)
                                           : QObject::tr(type.messageTemplate);
        // Appended, not assigned: names the initial record already listed stay in front.
        if (type.confirms)
            m_properties.identifiersToConfirm.append(QString::fromLatin1(type.confirms));
        return;
    }
}

void EventTypeEntry::ResetUnknown()
{
    // Without this the default type would keep the numeric OID of whatever the record described
    // before.
    m_properties.numericOid.clear();
    m_properties.identifier = GetDefaultEventTypeId();
    m_properties.priority = 0;
    m_properties.messageTemplate = QObject::tr("Неизвестное событие");
}

void EventTypeEntry::NotifyUser(const QList<QVariant>& parameters, ApparatUID sourceUID, const QHostAddress& source)
{
    // Logging comes first and depends on no flag of the record; the sink receives a pointer to the
    // live record, not a copy.
    if (IEventSink* sink = m_owner->EventSink())
        sink->LogEvent(&m_properties, parameters, sourceUID, source);
    if (m_properties.beep)
        SoundBeep();
    if (m_properties.runCommandLine)
        RunCommandLine(m_properties.commandLine);
    if (m_properties.playSound)
        PlaySoundFile(m_properties.soundFile);
    // E-mail comes last because each unmet condition from here on ends the method: sendMail set, a
    // kernel present, a queue registered and a server address known.
    if (!m_properties.sendMail || !m_kernel)
        return;
    IEventMailQueue* queue = IEventMailQueue::Registered();
    if (!queue)
        return;
    const MailingParams mailing = m_kernel->GetMailingParams(m_properties.mailingGroup);
    if (mailing.serverAddress.isEmpty())
        return;
    // The date in the words of the mail's own language.
    const QString when = InterfaceLocale().toString(QDateTime::currentDateTime(), QLocale::LongFormat);
    // The body is the formatted message followed by three lines for time, source and type
    // identifier, all built before queueing so that the job needs nothing from this entry.
    const QString body = FormatEventDescription(m_properties.messageTemplate, parameters)
                         + tr("\nДата/время: %1.\nИсточник: %2.\nТип события: %3.")
                               .arg(when, GetEventSourceText(m_kernel, sourceUID, source), m_properties.identifier);
    // Enqueue demands a place for the number, but nothing here follows the job up; the final false
    // likewise asks for no result.
    quint64 jobNumber = 0;
    queue->Enqueue(mailing, tr("Уведомление от Quaxel."), body, &jobNumber, false);
}
