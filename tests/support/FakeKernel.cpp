/*
 * Records what the code under test asks of the kernel and serves the settings tests put in. Raised
 * events and confirmations are appended to lists and go no further, while parameters, priorities
 * and mailing groups are plain stores read back by index or key. Each method takes the same mutex
 * and hands out copies, except GetPixmap, which returns a shared pointer.
 */
#include "FakeKernel.h"

#include <QMutexLocker>

QPixmap* FakeKernel::GetPixmap(const QString& name)
{
    QMutexLocker lock(&m_mutex);
    // A reference into the map: a new name gets a null entry that the assignment below fills, so
    // later calls return the same pixmap.
    QPixmap*& pixmap = m_pixmaps[name];
    if (!pixmap) {
        pixmap = new QPixmap(32, 32);
        pixmap->fill(Qt::gray);
    }
    return pixmap;
}

void FakeKernel::EnumPixmapNames(const QString&, QStringList* names)
{
    names->clear();
}

void FakeKernel::ConfirmAllApparatEvents(quint64 apparatUID, bool pollEventsOnly)
{
    QMutexLocker lock(&m_mutex);
    m_confirmations.append({apparatUID, pollEventsOnly});
}

void FakeKernel::SetParameter(int index, QVariant value)
{
    QMutexLocker lock(&m_mutex);
    // Pads with invalid variants up to the index: setting 3 in an empty list makes four entries, 0
    // to 2 invalid. The index must not be negative.
    while (m_parameters.size() <= index)
        m_parameters.append(QVariant());
    m_parameters[index] = value;
}

QVariant FakeKernel::GetParameter(int index)
{
    QMutexLocker lock(&m_mutex);
    // An index never set, negative or past the end, reads as an invalid variant.
    return index >= 0 && index < m_parameters.size() ? m_parameters.at(index) : QVariant();
}

void FakeKernel::RaiseEvent(QString eventTypeId, QList<QVariant> parameters, quint64 sourceUID,
                            QHostAddress sourceAddress, bool)
{
    QMutexLocker lock(&m_mutex);
    m_raised.append({eventTypeId, parameters, sourceUID, sourceAddress});
}

EventPriorityProperties FakeKernel::GetPriorityProperties(int priority)
{
    QMutexLocker lock(&m_mutex);
    // An unknown priority gives default properties, as an unknown group does in GetMailingParams.
    return m_priorities.value(priority);
}

void FakeKernel::SetPriorityProperties(QMap<int, EventPriorityProperties> properties)
{
    {
        // The inner scope releases the lock before the signal, so a directly connected slot can
        // call GetPriorityProperties without meeting a lock held by its own thread.
        QMutexLocker lock(&m_mutex);
        m_priorities = properties;
    }
    emit EventPrioritiesPropertiesChanged();
}

MailingParams FakeKernel::GetMailingParams(QString groupName)
{
    QMutexLocker lock(&m_mutex);
    return m_mailing.value(groupName);
}

void FakeKernel::SetMailingGroups(QMap<QString, MailingParams> groups)
{
    QMutexLocker lock(&m_mutex);
    m_mailing = groups;
}

QMap<QString, MailingParams> FakeKernel::GetMailingGroups()
{
    QMutexLocker lock(&m_mutex);
    return m_mailing;
}

QList<FakeKernel::Raised> FakeKernel::RaisedEvents() const
{
    QMutexLocker lock(&m_mutex);
    QList<Raised> copy = m_raised;
    // A list of its own: a shared one would be appended to on other threads while read.
    copy.detach();
    return copy;
}

QList<QPair<quint64, bool>> FakeKernel::Confirmations() const
{
    QMutexLocker lock(&m_mutex);
    return m_confirmations;
}
