#pragma once

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QString>

// The SNMPv3 engine IDs that agents reported, by their address and port, so that each
// agent is asked for its engine only once, and again once a request on that engine has
// found it unknown or gone unanswered (a replaced or reset device).
class SnmpEngineIds
{
public:
    // Empty when unknown.
    QByteArray Find(const QString& peer) const;
    void Store(const QString& peer, const QByteArray& engineId);
    // Forgets the peer's engine when it is still `engineId`: a newer one stays.
    void Forget(const QString& peer, const QByteArray& engineId);

private:
    mutable QMutex m_mutex;
    QHash<QString, QByteArray> m_ids;
};
