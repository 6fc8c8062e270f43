#include "SnmpSessionPool.h"

#include "SnmpPooledSession.h"

#include <sys/resource.h>

#include <algorithm>

int SnmpSessionPool::Limit()
{
    constexpr rlim_t Most = 512;
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return int(Most);
    return int(std::clamp<rlim_t>(limit.rlim_cur / 4, 4, Most));
}

SnmpPooledSession* SnmpSessionPool::Current(const QByteArray& key) const
{
    return m_current.value(key);
}

void SnmpSessionPool::Add(SnmpPooledSession* session)
{
    m_all.append(session);
    m_current.insert(session->key, session);
}

void SnmpSessionPool::Detach(SnmpPooledSession* session)
{
    const auto current = m_current.constFind(session->key);
    if (current != m_current.constEnd() && *current == session)
        m_current.erase(current);
}

void SnmpSessionPool::Remove(SnmpPooledSession* session)
{
    Detach(session);
    m_all.removeOne(session);
}

int SnmpSessionPool::OpenCount() const
{
    return int(std::count_if(m_all.cbegin(), m_all.cend(), [](const SnmpPooledSession* s) { return s->session; }));
}

SnmpPooledSession* SnmpSessionPool::LeastRecentlyUsedIdle() const
{
    SnmpPooledSession* oldest = nullptr;
    for (SnmpPooledSession* session : m_all) {
        if (session->CurrentStage() == SnmpPooledSession::Ready && session->session && session->Idle()
            && (!oldest || session->lastUsedMs < oldest->lastUsedMs))
            oldest = session;
    }
    return oldest;
}
