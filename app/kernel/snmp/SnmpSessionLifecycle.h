#pragma once

#include "SnmpPooledSession.h"
#include "SnmpRequest.h"
#include "SnmpSession.h"
#include "SnmpSessionPool.h"
#include "SnmpUserKeys.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>
#include <functional>
#include <optional>

class ISnmpSessionDriver;
class SnmpEngineIds;
class SnmpUsmUsers;
struct SnmpExchange;

// The library sessions of one request session, one per target, from opening to closing,
// and the requests that wait for them. An SNMPv1 or v2c session takes requests once
// open; an SNMPv3 one once the agent's engine is known (a probe asks for it when not),
// the user's keys are derived and the library's user table takes the user. A session
// closes once idle a while, when it must make room or way for another, or when its
// agent has another engine. Requests for which no descriptor is left wait until a
// session closes. The only writer of a session's stage. Used under
// SnmpLibrary::Mutex(), except SetIdleMs.
class SnmpSessionLifecycle
{
public:
    // A session idle this long is closed.
    static constexpr int DefaultIdleMs = 60000;

    // `clock` gives the time in ms; `workDue` is set when a step must follow at once.
    SnmpSessionLifecycle(ISnmpSessionDriver* driver, SnmpEngineIds* engines, SnmpUsmUsers* users,
                         std::function<qint64()> clock, std::atomic_bool* workDue);

    void SetIdleMs(int idleMs) { m_idleMs = idleMs; }
    const SnmpSessionPool& Pool() const { return m_pool; }
    // The session of the key's target when it takes requests now, else null.
    SnmpPooledSession* Taking(const QByteArray& key) const;

    // The exchange waits for a session.
    void Queue(SnmpExchange* exchange);
    // The exchange is dropped: no longer waiting for a session.
    void Withdraw(SnmpExchange* exchange);
    // Those waiting for a session or for theirs to take requests.
    QList<SnmpExchange*> Waiting() const;
    // Sends or attaches the waiting exchanges, oldest first, opening sessions as needed;
    // `breathe` after each one placed.
    void PlaceQueued(const std::function<void()>& breathe);

    // The library's answers to a probe: the agent's engine, or how the probe failed. Only
    // the first counts.
    void ProbeAnswered(SnmpPooledSession* session, const QByteArray& engineId);
    void ProbeFailed(SnmpPooledSession* session, const SnmpReply& failure);
    // Probes that ended: a failed one ends its session, one that found the engine leads
    // to the keys.
    void FinishProbes();
    // Sessions whose keys are to be derived; the derivation takes long, so it is done
    // without the library's lock, and nothing else changes a session in this stage.
    QList<SnmpPooledSession*> Keying() const;
    void Keyed(SnmpPooledSession* session, const std::optional<SnmpUserKeys>& keys, const QString& error);
    // Opens the keyed sessions whose user the library's table takes now and sends what
    // waits for them; `breathe` after each request.
    void OpenKeyed(const std::function<void()>& breathe);

    // The exchange's library request has ended; false when none was out.
    bool Ended(SnmpExchange* exchange);
    // The request failed on the session's engine: the session closes, and the request
    // goes out again once a probe has found another engine, else ends with `onSameEngine`.
    void Reprobe(SnmpExchange* exchange, SnmpPooledSession* session, const SnmpReply& onSameEngine);
    // The agent answered one of the session's requests with a report naming another engine.
    void EngineReported(SnmpPooledSession* session);
    // Closes the sessions whose agent reported another engine.
    void CloseReplaced();
    // Closes what is idle and closing, idle too long, or in the way of another user.
    void Tidy();
    // Closes every session; what was out is dropped.
    void CloseAll();

private:
    // The probe has its outcome, or its session closes.
    static bool ProbeOver(const SnmpPooledSession* session);
    bool Usable(const SnmpPooledSession* session) const;
    bool Place(SnmpExchange* exchange, bool* mayOpen);
    SnmpPooledSession* NewSession(SnmpExchange* exchange, bool* mayOpen);
    void Attach(SnmpExchange* exchange, SnmpPooledSession* session);
    bool MakeRoom();
    bool WaitForDescriptor();
    SnmpReply OpenFailure(const SnmpTarget& target, SnmpSession::Failure failure, const QString& error) const;
    void MarkClosing(SnmpPooledSession* session);
    void FailWaiting(SnmpPooledSession* session, const SnmpReply& reply);
    void Close(SnmpPooledSession* session);

    ISnmpSessionDriver* m_driver;
    SnmpEngineIds* m_engines;
    SnmpUsmUsers* m_users;
    std::function<qint64()> m_clock;
    std::atomic_bool* m_workDue;
    std::atomic_int m_idleMs{DefaultIdleMs};
    SnmpSessionPool m_pool;
    // Waiting for a session, oldest first.
    QList<SnmpExchange*> m_queued;
    // A session's agent reported another engine.
    bool m_engineReported = false;
};
