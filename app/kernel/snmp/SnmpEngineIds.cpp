/*
 * Keeps one engine id per peer under a mutex; an unknown peer yields an empty id.
 */
#include "SnmpEngineIds.h"

QByteArray SnmpEngineIds::Find(const QString& peer) const
{
    QMutexLocker lock(&m_mutex);
    return m_ids.value(peer);
}

void SnmpEngineIds::Store(const QString& peer, const QByteArray& engineId)
{
    QMutexLocker lock(&m_mutex);
    m_ids.insert(peer, engineId);
}

void SnmpEngineIds::Forget(const QString& peer, const QByteArray& engineId)
{
    QMutexLocker lock(&m_mutex);
    const auto known = m_ids.constFind(peer);
    // An id stored meanwhile by another thread differs and stays.
    if (known != m_ids.constEnd() && *known == engineId)
        m_ids.erase(known);
}
