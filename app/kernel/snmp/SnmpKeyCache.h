#pragma once

#include "SnmpTarget.h"
#include "SnmpUserKeys.h"

#include <QHash>
#include <QMutex>

#include <optional>

// Keys derived from SNMPv3 passwords, once per engine, user, protocols and passwords,
// and kept in memory for the run (deriving one takes a million bytes of hashing). Any
// thread; the derivation runs without the library's lock, so it delays nobody else.
class SnmpKeyCache
{
public:
    // The target user's keys for the engine; none, with the reason in `error`, when its
    // passwords cannot give keys.
    std::optional<SnmpUserKeys> Keys(const QByteArray& engineId, const SnmpTarget& target, QString* error);

private:
    QMutex m_mutex;
    // By a digest of what the keys depend on, not by the passwords themselves.
    QHash<QByteArray, SnmpUserKeys> m_keys;
};
