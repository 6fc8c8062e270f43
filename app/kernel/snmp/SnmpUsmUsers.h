#pragma once

#include <QByteArray>
#include <QHash>

// Who may use the SNMP library's table of SNMPv3 users. The library keeps one entry per
// engine and user name for the whole process: a session opened while the entry exists
// takes its keys, whatever its own passwords, and the entry must stay until the last
// session that uses it is closed. So sessions of one engine's user are opened only with
// the keys already in use; a session with other keys waits until those sessions are
// closed (and, while it waits, no further session with the old keys is opened, and
// those open take no further requests).
// Callers hold SnmpLibrary::Mutex().
class SnmpUsmUsers
{
public:
    // True when a session with these keys may be opened now; it then counts as open.
    bool Acquire(const QByteArray& engineId, const QByteArray& user, const QByteArray& identity);
    // True when a session with other keys waits for the sessions of this engine's user.
    bool Blocked(const QByteArray& engineId, const QByteArray& user) const;
    // After such a session was closed; the last one takes the user out of the table.
    void Release(const QByteArray& engineId, const QByteArray& user);

private:
    struct Entry
    {
        QByteArray identity;
        int sessions = 0;
        // Keys of the first request waiting for its turn, if any.
        QByteArray waiting;
    };

    QHash<QByteArray, Entry> m_entries;
};
