/*
 * Decides by counting which sessions may share a library user entry: Acquire admits or refuses a
 * session, and each admitted one needs one Release, made after its session is closed.
 */
#include "SnmpUsmUsers.h"

#include "NetSnmp.h"

namespace {

QByteArray KeyOf(const QByteArray& engineId, const QByteArray& user)
{
    // The length in front keeps pairs apart: engine "ab" with user "c" gives "2:abc", engine "a"
    // with user "bc" gives "1:abc".
    return QByteArray::number(engineId.size()) + ':' + engineId + user;
}

} // namespace

bool SnmpUsmUsers::Acquire(const QByteArray& engineId, const QByteArray& user, const QByteArray& identity)
{
    const auto entry = m_entries.find(KeyOf(engineId, user));
    if (entry == m_entries.end()) {
        m_entries.insert(KeyOf(engineId, user), {identity, 1, {}});
        return true;
    }
    if (entry->identity == identity && entry->waiting.isEmpty()) {
        ++entry->sessions;
        return true;
    }
    // Only the first other identity is kept; later ones are refused until the entry is gone.
    if (entry->identity != identity && entry->waiting.isEmpty())
        entry->waiting = identity;
    return false;
}

bool SnmpUsmUsers::Blocked(const QByteArray& engineId, const QByteArray& user) const
{
    const auto entry = m_entries.constFind(KeyOf(engineId, user));
    return entry != m_entries.constEnd() && !entry->waiting.isEmpty();
}

void SnmpUsmUsers::Release(const QByteArray& engineId, const QByteArray& user)
{
    const auto entry = m_entries.find(KeyOf(engineId, user));
    // A Release without an entry does nothing.
    if (entry == m_entries.end() || --entry->sessions > 0)
        return;
    m_entries.erase(entry);
    QByteArray engine = engineId;
    QByteArray name = user;
    while (usmUser* stored =
               usm_get_user(reinterpret_cast<u_char*>(engine.data()), size_t(engine.size()), name.data())) {
        usm_remove_user(stored);
        usm_free_user(stored);
    }
}
