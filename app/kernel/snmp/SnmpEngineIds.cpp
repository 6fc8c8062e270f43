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

void SnmpEngineIds::Forget(const QString& peer)
{
    QMutexLocker lock(&m_mutex);
    m_ids.remove(peer);
}
