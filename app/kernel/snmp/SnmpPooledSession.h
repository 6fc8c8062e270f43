#pragma once

#include "SnmpRequest.h"
#include "SnmpTarget.h"
#include "SnmpUserKeys.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

struct SnmpExchange;
class SnmpSessionLifecycle;

// The library session of one target (SnmpSession::Key) in a request session, shared by
// all requests to that target. Used under SnmpLibrary::Mutex() only.
struct SnmpPooledSession
{
    enum Stage
    {
        // SNMPv3: the library session is the probe's; the engine is being asked for.
        Probing,
        // SNMPv3: the engine is known; the user's keys are next (no library session).
        Keying,
        // SNMPv3: keys known; waiting for the library's user table, or for a descriptor.
        WaitingForUser,
        // Takes requests.
        Ready,
        // Takes no further requests; closed once those out have ended.
        Closing
    };
    enum class CloseReason
    {
        None,
        // The agent reported another engine: what is out is asked again after a probe.
        EngineChanged,
        // The request session ends: what is out is dropped.
        Stop
    };

    SnmpSessionLifecycle* lifecycle = nullptr;
    QByteArray key;
    SnmpTarget target;
    CloseReason closeReason = CloseReason::None;
    void* session = nullptr;
    // SNMPv3
    QByteArray engineId;
    SnmpUserKeys keys;
    bool holdsUser = false;
    // Probing: how the probe failed.
    std::optional<SnmpReply> probeFailure;
    // The agent answered a request with a report that names another engine.
    bool engineReported = false;
    // Requests out on the library session, and those waiting for it to be ready.
    QList<SnmpExchange*> sent;
    QList<SnmpExchange*> waiting;
    // Of the worker's clock: when a request last left or ended.
    qint64 lastUsedMs = 0;

    Stage CurrentStage() const { return m_stage; }
    bool Idle() const { return sent.isEmpty() && waiting.isEmpty(); }

private:
    friend class SnmpSessionLifecycle;
    Stage m_stage = Ready;
};
