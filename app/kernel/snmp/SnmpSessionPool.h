#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>

struct SnmpPooledSession;

// The library sessions of one request session, one per target that takes requests, and
// those still closing. Each open one holds a socket: together they keep within a share
// of the process's descriptors. Used under SnmpLibrary::Mutex() only.
class SnmpSessionPool
{
public:
    // Library sessions one request session may keep open: a quarter of the soft limit on
    // open files (the other request session takes as many; the rest stays for the
    // program), at most 512.
    static int Limit();

    // The session that takes the target's requests, or null.
    SnmpPooledSession* Current(const QByteArray& key) const;
    // Adds a session; it becomes the target's current one.
    void Add(SnmpPooledSession* session);
    // The session takes no further requests of its target; it stays in the pool.
    void Detach(SnmpPooledSession* session);
    // Takes the session out of the pool (its library session already closed).
    void Remove(SnmpPooledSession* session);
    const QList<SnmpPooledSession*>& All() const { return m_all; }
    // Sessions whose library session is open.
    int OpenCount() const;
    // The open, ready session with nothing out or waiting that was used least recently,
    // or null.
    SnmpPooledSession* LeastRecentlyUsedIdle() const;

private:
    QHash<QByteArray, SnmpPooledSession*> m_current;
    QList<SnmpPooledSession*> m_all;
};
