#pragma once

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QString>

// The SNMPv3 engine IDs that agents reported, by their address and port, so that each
// agent is asked for its engine only once (and again after it no longer knows that ID).
class SnmpEngineIds
{
public:
    // Empty when unknown.
    QByteArray Find(const QString& peer) const;
    void Store(const QString& peer, const QByteArray& engineId);
    void Forget(const QString& peer);

private:
    mutable QMutex m_mutex;
    QHash<QString, QByteArray> m_ids;
};
