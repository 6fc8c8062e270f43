#include "SnmpSessionLifecycle.h"

#include "ISnmpSessionDriver.h"
#include "SnmpEngineIds.h"
#include "SnmpExchange.h"
#include "SnmpUsmUsers.h"
#include "Text8Bit.h"

#include <QCoreApplication>

#include <utility>

namespace {

QByteArray UserOf(const SnmpPooledSession* session)
{
    return Text8Bit::Encode(session->target.securityName);
}

} // namespace

SnmpSessionLifecycle::SnmpSessionLifecycle(ISnmpSessionDriver* driver, SnmpEngineIds* engines, SnmpUsmUsers* users,
                                           std::function<qint64()> clock, std::atomic_bool* workDue)
    : m_driver(driver)
    , m_engines(engines)
    , m_users(users)
    , m_clock(std::move(clock))
    , m_workDue(workDue)
{
}

SnmpPooledSession* SnmpSessionLifecycle::Taking(const QByteArray& key) const
{
    SnmpPooledSession* session = m_pool.Current(key);
    return session && Usable(session) ? session : nullptr;
}

bool SnmpSessionLifecycle::Usable(const SnmpPooledSession* session) const
{
    return session->CurrentStage() == SnmpPooledSession::Ready
           && (session->target.version != SnmpTarget::V3 || !m_users->Blocked(session->engineId, UserOf(session)));
}

void SnmpSessionLifecycle::Queue(SnmpExchange* exchange)
{
    exchange->session = nullptr;
    m_queued.append(exchange);
    *m_workDue = true;
}

void SnmpSessionLifecycle::Withdraw(SnmpExchange* exchange)
{
    m_queued.removeOne(exchange);
    if (exchange->session)
        exchange->session->waiting.removeOne(exchange);
}

QList<SnmpExchange*> SnmpSessionLifecycle::Waiting() const
{
    QList<SnmpExchange*> waiting = m_queued;
    for (const SnmpPooledSession* session : m_pool.All())
        waiting += session->waiting;
    return waiting;
}

void SnmpSessionLifecycle::PlaceQueued(const std::function<void()>& breathe)
{
    bool mayOpen = true;
    const QList<SnmpExchange*> queued = std::exchange(m_queued, {});
    QList<SnmpExchange*> waiting;
    for (SnmpExchange* exchange : queued) {
        if (!Place(exchange, &mayOpen))
            waiting.append(exchange);
        else
            breathe();
    }
    // Before those that came meanwhile.
    m_queued = waiting + m_queued;
}

// Sends the exchange or attaches it to its target's session; false when it must wait for
// a descriptor. Once one exchange found none, `mayOpen` keeps the others from trying.
bool SnmpSessionLifecycle::Place(SnmpExchange* exchange, bool* mayOpen)
{
    SnmpPooledSession* session = m_pool.Current(exchange->key);
    if (session && exchange->waitsForProbe) {
        if (session->CurrentStage() == SnmpPooledSession::Probing) {
            Attach(exchange, session);
            return true;
        }
        // A session on an engine learnt since is as good as a probe.
        if (!session->engineId.isEmpty() && session->engineId != exchange->failedEngine)
            exchange->probed = true;
        else
            MarkClosing(session);
        session = m_pool.Current(exchange->key);
    }
    if (session && session->CurrentStage() == SnmpPooledSession::Ready && !Usable(session)) {
        MarkClosing(session);
        session = nullptr;
    }
    if (!session) {
        session = NewSession(exchange, mayOpen);
        // Failed to open (the exchange has its reply), or waits for a descriptor.
        if (!session)
            return *mayOpen;
    }
    if (session->CurrentStage() == SnmpPooledSession::Ready)
        m_driver->Send(exchange, session);
    else
        Attach(exchange, session);
    return true;
}

// A new session for the exchange's target, already the target's current one; null when
// none can be opened now (`mayOpen` then false) or the open failed (the exchange then
// has its reply).
SnmpPooledSession* SnmpSessionLifecycle::NewSession(SnmpExchange* exchange, bool* mayOpen)
{
    const SnmpTarget& target = exchange->request.target;
    auto* session = new SnmpPooledSession;
    session->lifecycle = this;
    session->key = exchange->key;
    session->target = target;
    session->lastUsedMs = m_clock();
    if (target.version == SnmpTarget::V3 && !exchange->waitsForProbe)
        session->engineId = m_engines->Find(SnmpSession::Peer(target));
    if (target.version == SnmpTarget::V3 && !session->engineId.isEmpty()) {
        session->m_stage = SnmpPooledSession::Keying;
        m_pool.Add(session);
        return session;
    }
    if (!*mayOpen || !MakeRoom()) {
        *mayOpen = false;
        delete session;
        return nullptr;
    }
    QString error;
    SnmpSession::Failure failure = SnmpSession::Failure::None;
    if (target.version == SnmpTarget::V3) {
        session->m_stage = SnmpPooledSession::Probing;
        session->session = m_driver->OpenProbe(session, exchange->waitsForProbe ? 0 : target.retries, &error, &failure);
    } else {
        session->session = m_driver->Open(session, &error, &failure);
    }
    if (!session->session) {
        delete session;
        if (failure == SnmpSession::Failure::Descriptors && WaitForDescriptor()) {
            *mayOpen = false;
            return nullptr;
        }
        m_driver->Finish(exchange, OpenFailure(target, failure, error));
        return nullptr;
    }
    m_pool.Add(session);
    if (session->CurrentStage() == SnmpPooledSession::Probing && !m_driver->SendProbe(session, &error)
        && !session->probeFailure)
        session->probeFailure = SnmpReply::Failed(target, error);
    return session;
}

void SnmpSessionLifecycle::Attach(SnmpExchange* exchange, SnmpPooledSession* session)
{
    exchange->session = session;
    if (session->CurrentStage() == SnmpPooledSession::Probing)
        exchange->probed = true;
    session->waiting.append(exchange);
}

// Room for one more library session: below the limit, or after closing the idle session
// used least recently.
bool SnmpSessionLifecycle::MakeRoom()
{
    if (m_pool.OpenCount() < m_driver->SessionLimit())
        return true;
    SnmpPooledSession* idle = m_pool.LeastRecentlyUsedIdle();
    if (!idle)
        return false;
    Close(idle);
    return true;
}

// Out of descriptors (the limit on open files reached before our share of it): the idle
// session used least recently makes way, else the request waits until one of ours is
// idle. False when none of ours is open: there is nothing to wait for.
bool SnmpSessionLifecycle::WaitForDescriptor()
{
    if (SnmpPooledSession* idle = m_pool.LeastRecentlyUsedIdle())
        Close(idle);
    return m_pool.OpenCount() > 0;
}

SnmpReply SnmpSessionLifecycle::OpenFailure(const SnmpTarget& target, SnmpSession::Failure failure,
                                            const QString& error) const
{
    if (failure != SnmpSession::Failure::Descriptors)
        return SnmpReply::Failed(target, error);
    return SnmpReply::Failed(
        target, QCoreApplication::translate("CSnmp", "Программе не хватает файловых дескрипторов, чтобы открыть сокет "
                                                     "SNMP. Увеличьте ограничение на число открытых файлов (ulimit -n) "
                                                     "или закройте другие программы и окна."));
}

bool SnmpSessionLifecycle::ProbeOver(const SnmpPooledSession* session)
{
    return !session->engineId.isEmpty() || session->probeFailure
           || session->closeReason != SnmpPooledSession::CloseReason::None;
}

void SnmpSessionLifecycle::ProbeAnswered(SnmpPooledSession* session, const QByteArray& engineId)
{
    if (ProbeOver(session))
        return;
    session->engineId = engineId;
    *m_workDue = true;
}

void SnmpSessionLifecycle::ProbeFailed(SnmpPooledSession* session, const SnmpReply& failure)
{
    if (ProbeOver(session))
        return;
    session->probeFailure = failure;
    *m_workDue = true;
}

void SnmpSessionLifecycle::FinishProbes()
{
    const QList<SnmpPooledSession*> sessions = m_pool.All();
    for (SnmpPooledSession* session : sessions) {
        if (session->CurrentStage() != SnmpPooledSession::Probing)
            continue;
        if (session->probeFailure) {
            FailWaiting(session, *session->probeFailure);
            Close(session);
            continue;
        }
        if (session->engineId.isEmpty())
            continue;
        m_engines->Store(SnmpSession::Peer(session->target), session->engineId);
        m_driver->Close(session->session);
        session->session = nullptr;
        session->m_stage = SnmpPooledSession::Keying;
        // A request that failed on this very engine: the agent is the same, and the
        // failure stands.
        QList<SnmpExchange*> waiting;
        for (SnmpExchange* exchange : std::as_const(session->waiting)) {
            if (exchange->waitsForProbe && exchange->failedEngine == session->engineId) {
                exchange->session = nullptr;
                m_driver->Finish(exchange, exchange->onSameEngine);
            } else {
                waiting.append(exchange);
            }
        }
        session->waiting = waiting;
        *m_workDue = true;
    }
}

QList<SnmpPooledSession*> SnmpSessionLifecycle::Keying() const
{
    QList<SnmpPooledSession*> keying;
    for (SnmpPooledSession* session : m_pool.All())
        if (session->CurrentStage() == SnmpPooledSession::Keying)
            keying.append(session);
    return keying;
}

void SnmpSessionLifecycle::Keyed(SnmpPooledSession* session, const std::optional<SnmpUserKeys>& keys,
                                 const QString& error)
{
    if (keys) {
        session->keys = *keys;
        session->m_stage = SnmpPooledSession::WaitingForUser;
        return;
    }
    FailWaiting(session, SnmpReply::Failed(session->target, error));
    Close(session);
}

void SnmpSessionLifecycle::OpenKeyed(const std::function<void()>& breathe)
{
    // Taken first: making room closes other sessions.
    QList<SnmpPooledSession*> keyed;
    for (SnmpPooledSession* session : m_pool.All())
        if (session->CurrentStage() == SnmpPooledSession::WaitingForUser)
            keyed.append(session);
    for (SnmpPooledSession* session : std::as_const(keyed)) {
        if (session->waiting.isEmpty()) {
            Close(session);
            continue;
        }
        if (!MakeRoom())
            return;
        if (!m_users->Acquire(session->engineId, UserOf(session), session->keys.identity))
            continue;
        session->holdsUser = true;
        QString error;
        SnmpSession::Failure failure = SnmpSession::Failure::None;
        session->session = m_driver->Open(session, &error, &failure);
        if (!session->session) {
            m_users->Release(session->engineId, UserOf(session));
            session->holdsUser = false;
            if (failure == SnmpSession::Failure::Descriptors && WaitForDescriptor())
                return;
            FailWaiting(session, OpenFailure(session->target, failure, error));
            Close(session);
            continue;
        }
        session->m_stage = SnmpPooledSession::Ready;
        while (!session->waiting.isEmpty()) {
            m_driver->Send(session->waiting.takeFirst(), session);
            breathe();
        }
    }
}

bool SnmpSessionLifecycle::Ended(SnmpExchange* exchange)
{
    if (!exchange->inLibrary)
        return false;
    exchange->inLibrary = false;
    exchange->pdu = nullptr;
    SnmpPooledSession* session = std::exchange(exchange->session, nullptr);
    session->sent.removeOne(exchange);
    session->lastUsedMs = m_clock();
    // A closing session may close now, an idle one make room.
    if (session->CurrentStage() == SnmpPooledSession::Closing || !m_queued.isEmpty())
        *m_workDue = true;
    return true;
}

void SnmpSessionLifecycle::Reprobe(SnmpExchange* exchange, SnmpPooledSession* session, const SnmpReply& onSameEngine)
{
    m_engines->Forget(SnmpSession::Peer(session->target), session->engineId);
    MarkClosing(session);
    exchange->waitsForProbe = true;
    exchange->failedEngine = session->engineId;
    exchange->onSameEngine = onSameEngine;
    Queue(exchange);
}

void SnmpSessionLifecycle::EngineReported(SnmpPooledSession* session)
{
    session->engineReported = true;
    m_engineReported = true;
}

// What the sessions had out is asked again once a probe has found the new engine.
void SnmpSessionLifecycle::CloseReplaced()
{
    if (!std::exchange(m_engineReported, false))
        return;
    const QList<SnmpPooledSession*> sessions = m_pool.All();
    for (SnmpPooledSession* session : sessions) {
        if (!session->engineReported)
            continue;
        m_engines->Forget(SnmpSession::Peer(session->target), session->engineId);
        MarkClosing(session);
        session->closeReason = SnmpPooledSession::CloseReason::EngineChanged;
        Close(session);
    }
}

void SnmpSessionLifecycle::Tidy()
{
    const qint64 now = m_clock();
    const QList<SnmpPooledSession*> sessions = m_pool.All();
    for (SnmpPooledSession* session : sessions) {
        if (!session->Idle())
            continue;
        const bool ready = session->CurrentStage() == SnmpPooledSession::Ready;
        // An idle session whose user another session waits for makes way for it.
        const bool makesWay = ready && !Usable(session);
        if (session->CurrentStage() == SnmpPooledSession::Closing || makesWay
            || (ready && now - session->lastUsedMs >= m_idleMs))
            Close(session);
    }
}

void SnmpSessionLifecycle::CloseAll()
{
    const QList<SnmpPooledSession*> sessions = m_pool.All();
    for (SnmpPooledSession* session : sessions) {
        session->closeReason = SnmpPooledSession::CloseReason::Stop;
        Close(session);
    }
    m_queued.clear();
}

void SnmpSessionLifecycle::MarkClosing(SnmpPooledSession* session)
{
    m_pool.Detach(session);
    if (session->CurrentStage() == SnmpPooledSession::Closing)
        return;
    session->m_stage = SnmpPooledSession::Closing;
    // Those waiting find another session.
    for (SnmpExchange* exchange : std::as_const(session->waiting))
        Queue(exchange);
    session->waiting.clear();
    *m_workDue = true;
}

void SnmpSessionLifecycle::FailWaiting(SnmpPooledSession* session, const SnmpReply& reply)
{
    for (SnmpExchange* exchange : std::as_const(session->waiting)) {
        exchange->session = nullptr;
        m_driver->Finish(exchange, reply);
    }
    session->waiting.clear();
}

void SnmpSessionLifecycle::Close(SnmpPooledSession* session)
{
    // What is still out ends here, as a time-out, told to the callbacks.
    if (session->session)
        m_driver->Close(session->session);
    session->session = nullptr;
    if (session->holdsUser)
        m_users->Release(session->engineId, UserOf(session));
    for (SnmpExchange* exchange : std::as_const(session->waiting))
        Queue(exchange);
    m_pool.Remove(session);
    delete session;
    *m_workDue = true;
}
