#include "SnmpWorker.h"

#include "ISnmpReplyHandler.h"
#include "NetSnmp.h"
#include "SnmpEngineIds.h"
#include "SnmpExchange.h"
#include "SnmpKeyCache.h"
#include "SnmpLibrary.h"
#include "SnmpPooledSession.h"
#include "SnmpSession.h"
#include "SnmpSocketRead.h"
#include "SnmpUsmUsers.h"
#include "SnmpVarbinds.h"
#include "Text8Bit.h"

#include <QCoreApplication>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <mutex>
#include <vector>

namespace {

SnmpReply FailureReply(const SnmpTarget& target, const QString& text)
{
    SnmpReply reply;
    reply.reason = SnmpReply::Failure;
    reply.sourceAddress = target.address;
    reply.failureText = text;
    return reply;
}

SnmpReply TimeoutReply(const SnmpTarget& target)
{
    SnmpReply reply;
    reply.reason = SnmpReply::Timeout;
    reply.sourceAddress = target.address;
    return reply;
}

// The library's reason for a security failure: the report the agent sent, else the
// session's last error.
QString SecurityErrorText(snmp_session* session, snmp_pdu* pdu)
{
    if (pdu && pdu->command == SNMP_MSG_REPORT)
        return QString::fromLocal8Bit(snmp_api_errstring(snmpv3_get_report_type(pdu)));
    return QString::fromLocal8Bit(snmp_api_errstring(session ? session->s_snmp_errno : SNMPERR_GENERR));
}

bool ReportsUnknownEngine(snmp_pdu* pdu)
{
    return pdu && pdu->command == SNMP_MSG_REPORT && snmpv3_get_report_type(pdu) == SNMPERR_UNKNOWN_ENG_ID;
}

int PduCommand(const SnmpRequest& request)
{
    switch (request.kind) {
    case SnmpRequest::Get:
        return SNMP_MSG_GET;
    case SnmpRequest::Set:
        return SNMP_MSG_SET;
    case SnmpRequest::Walk:
        return request.target.version == SnmpTarget::V1 ? SNMP_MSG_GETNEXT : SNMP_MSG_GETBULK;
    }
    return SNMP_MSG_GET;
}

QByteArray UserOf(const SnmpPooledSession* session)
{
    return Text8Bit::Encode(session->target.securityName);
}

} // namespace

SnmpWorker::SnmpWorker(ISnmpReplyHandler* handler, const SnmpV3State& v3, int intervalMs)
    : m_handler(handler)
    , m_v3(v3)
    , m_intervalMs(intervalMs)
    , m_wake(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    m_clock.start();
}

SnmpWorker::~SnmpWorker()
{
    Stop();
    if (m_wake >= 0)
        ::close(m_wake);
}

void SnmpWorker::Submit(const SnmpRequest& request)
{
    auto* exchange = new SnmpExchange;
    exchange->worker = this;
    exchange->request = request;
    exchange->key = SnmpSession::Key(request.target);
    // The submitting thread (the GUI's, as a rule) does not wait while the library is
    // busy with a burst elsewhere: the request is then sent by this thread.
    std::unique_lock lock(SnmpLibrary::Mutex(), std::try_to_lock);
    if (!lock.owns_lock()) {
        Post(exchange);
        return;
    }
    m_exchanges.insert(exchange);
    SnmpPooledSession* session = m_pool.Current(exchange->key);
    if (session && Usable(session)) {
        // Its socket is among those the thread waits on already: nothing to wake it for,
        // unless the library refused the request at once.
        Send(exchange, session);
        if (!exchange->replies.isEmpty())
            Wake();
        return;
    }
    m_unplaced.append(exchange);
    m_moreWork = true;
    Wake();
}

void SnmpWorker::Fail(const SnmpRequest& request, const QString& text)
{
    auto* exchange = new SnmpExchange;
    exchange->worker = this;
    exchange->request = request;
    exchange->replies.append(FailureReply(request.target, text));
    Post(exchange);
}

void SnmpWorker::Post(SnmpExchange* exchange)
{
    {
        QMutexLocker lock(&m_postedMutex);
        m_posted.append(exchange);
    }
    m_moreWork = true;
    Wake();
}

void SnmpWorker::TakePosted()
{
    QList<SnmpExchange*> posted;
    {
        QMutexLocker lock(&m_postedMutex);
        posted.swap(m_posted);
    }
    for (SnmpExchange* exchange : std::as_const(posted)) {
        m_exchanges.insert(exchange);
        if (exchange->replies.isEmpty()) {
            m_unplaced.append(exchange);
        } else {
            exchange->queuedForDelivery = true;
            m_deliveries.append(exchange);
            m_deliveryDue = true;
        }
    }
}

void SnmpWorker::Breathe(QMutexLocker<QMutex>& lock, int* done)
{
    // Long enough to go through a few SNMPv3 messages (enciphered and signed), short
    // enough for the other threads that use the library.
    constexpr int Batch = 8;
    if (++*done % Batch != 0)
        return;
    lock.unlock();
    QThread::yieldCurrentThread();
    lock.relock();
}

void SnmpWorker::RequestStop()
{
    m_stop = true;
    eventfd_write(m_wake, 1);
}

void SnmpWorker::Stop()
{
    RequestStop();
    wait();
    m_ended.load(std::memory_order_acquire);
    QMutexLocker lock(&SnmpLibrary::Mutex());
    const QList<SnmpPooledSession*> sessions = m_pool.All();
    for (SnmpPooledSession* session : sessions) {
        session->closeReason = SnmpPooledSession::CloseReason::Stop;
        Close(session);
    }
    qDeleteAll(m_exchanges);
    m_exchanges.clear();
    qDeleteAll(std::exchange(m_posted, {}));
    m_unplaced.clear();
    m_deliveries.clear();
    m_finished.clear();
}

void SnmpWorker::run()
{
    qint64 advancedMs = -m_intervalMs;
    while (!m_stop) {
        // Between answers nothing else is done: the submitting thread finds the library's
        // lock free.
        if (m_moreWork || m_clock.elapsed() - advancedMs >= m_intervalMs) {
            advancedMs = m_clock.elapsed();
            Advance();
        }
        Poll();
        Deliver();
    }
    m_ended.store(true, std::memory_order_release);
}

void SnmpWorker::Wake()
{
    eventfd_write(m_wake, 1);
}

void SnmpWorker::AddReply(SnmpExchange* exchange, const SnmpReply& reply)
{
    exchange->replies.append(reply);
    if (!exchange->queuedForDelivery) {
        exchange->queuedForDelivery = true;
        m_deliveries.append(exchange);
    }
    m_deliveryDue = true;
}

bool SnmpWorker::Usable(const SnmpPooledSession* session) const
{
    return session->stage == SnmpPooledSession::Ready
           && (session->target.version != SnmpTarget::V3 || !m_v3.users->Blocked(session->engineId, UserOf(session)));
}

void SnmpWorker::Send(SnmpExchange* exchange, SnmpPooledSession* session)
{
    const SnmpRequest& request = exchange->request;
    exchange->sentAfterProbe = exchange->probed;
    exchange->probed = false;
    exchange->waitsForProbe = false;
    session->lastUsedMs = m_clock.elapsed();
    netsnmp_pdu* pdu = snmp_pdu_create(PduCommand(request));
    if (pdu->command == SNMP_MSG_GETBULK) {
        pdu->non_repeaters = 0;
        pdu->max_repetitions = 16;
    }
    for (const SnmpValue& binding : request.bindings) {
        if (!SnmpVarbinds::AddToPdu(pdu, binding)) {
            snmp_free_pdu(pdu);
            AddReply(exchange, FailureReply(request.target, QStringLiteral("Cannot encode %1").arg(binding.oid)));
            return;
        }
    }
    // Set before sending: the library may tell the callback at once.
    exchange->session = session;
    if (snmp_sess_async_send(session->session, pdu, OnRequestEvent, exchange) == 0) {
        exchange->session = nullptr;
        // What the library told the callback, if anything, is the reason.
        if (exchange->replies.isEmpty())
            AddReply(exchange, FailureReply(request.target, SnmpSession::ErrorText(session->session)));
        snmp_free_pdu(pdu);
        return;
    }
    exchange->inLibrary = true;
    exchange->pdu = pdu;
    session->sent.append(exchange);
}

bool SnmpWorker::Ended(SnmpExchange* exchange)
{
    if (!exchange->inLibrary)
        return false;
    exchange->inLibrary = false;
    exchange->pdu = nullptr;
    SnmpPooledSession* session = std::exchange(exchange->session, nullptr);
    session->sent.removeOne(exchange);
    session->lastUsedMs = m_clock.elapsed();
    // A closing session may close now, an idle one make room.
    if (session->stage == SnmpPooledSession::Closing || !m_unplaced.isEmpty())
        m_moreWork = true;
    return true;
}

void SnmpWorker::Reprobe(SnmpExchange* exchange, SnmpPooledSession* session, const SnmpReply& onSameEngine)
{
    m_v3.engines->Forget(SnmpSession::Peer(session->target), session->engineId);
    MarkClosing(session);
    exchange->waitsForProbe = true;
    exchange->failedEngine = session->engineId;
    exchange->onSameEngine = onSameEngine;
    m_unplaced.append(exchange);
    m_moreWork = true;
}

// Called by the library, under its lock, for everything that happens to a request.
// Only an answer, a time-out, a security error and a failed send end a request; a resend
// does not, nor a report as such: the library either answers it itself (a time window
// to synchronise) or tells it as a security error.
int SnmpWorker::OnRequestEvent(int operation, snmp_session* session, int, snmp_pdu* pdu, void* magic)
{
    auto* exchange = static_cast<SnmpExchange*>(magic);
    SnmpWorker* worker = exchange->worker;
    SnmpPooledSession* pooled = exchange->session;
    const SnmpTarget& target = exchange->request.target;
    switch (operation) {
    case NETSNMP_CALLBACK_OP_RECEIVED_MESSAGE:
        if (!pdu || pdu->command == SNMP_MSG_REPORT)
            return 1;
        break;
    case NETSNMP_CALLBACK_OP_TIMED_OUT:
    case NETSNMP_CALLBACK_OP_SEC_ERROR:
    case NETSNMP_CALLBACK_OP_SEND_FAILED:
        break;
    default:
        return 1;
    }
    // Only a request that was out can be asked again: one refused while sending has
    // its reason.
    const bool wasOut = worker->Ended(exchange);
    const bool mayReprobe = wasOut && target.version == SnmpTarget::V3 && !exchange->sentAfterProbe;
    switch (operation) {
    case NETSNMP_CALLBACK_OP_RECEIVED_MESSAGE: {
        SnmpReply reply;
        reply.command = pdu->command;
        reply.errorStatus = pdu->errstat;
        reply.errorIndex = pdu->errindex;
        reply.bindings = SnmpVarbinds::FromPdu(pdu);
        reply.sourceAddress = SnmpVarbinds::SourceAddress(pdu);
        worker->AddReply(exchange, reply);
        return 1;
    }
    case NETSNMP_CALLBACK_OP_TIMED_OUT:
        switch (pooled->closeReason) {
        case SnmpPooledSession::CloseReason::Stop:
            return 1;
        case SnmpPooledSession::CloseReason::EngineChanged:
            worker->Reprobe(exchange, pooled,
                            FailureReply(target, QString::fromLocal8Bit(snmp_api_errstring(SNMPERR_UNKNOWN_ENG_ID))));
            return 1;
        case SnmpPooledSession::CloseReason::None:
            break;
        }
        // Unanswered on a learnt engine: the device may have been replaced by one with
        // another engine, whose reports the library cannot read.
        if (mayReprobe)
            worker->Reprobe(exchange, pooled, TimeoutReply(target));
        else
            worker->AddReply(exchange, TimeoutReply(target));
        return 1;
    case NETSNMP_CALLBACK_OP_SEC_ERROR: {
        const SnmpReply failure = FailureReply(target, SecurityErrorText(session, pdu));
        if (mayReprobe && ReportsUnknownEngine(pdu))
            worker->Reprobe(exchange, pooled, failure);
        else
            worker->AddReply(exchange, failure);
        return 1;
    }
    default:
        worker->AddReply(exchange, FailureReply(target, QString::fromLocal8Bit(snmp_api_errstring(
                                                            session ? session->s_snmp_errno : SNMPERR_BAD_SENDTO))));
        return 1;
    }
}

// The probe's outcomes: the engine ID from the agent's report, or how it failed. The
// report comes both as a received message and as a security error, in either order.
int SnmpWorker::OnProbeEvent(int operation, snmp_session* session, int, snmp_pdu* pdu, void* magic)
{
    auto* pooled = static_cast<SnmpPooledSession*>(magic);
    if (!pooled->engineId.isEmpty() || pooled->probeFailure
        || pooled->closeReason != SnmpPooledSession::CloseReason::None)
        return 1;
    if (pdu && pdu->command == SNMP_MSG_REPORT && pdu->securityEngineID && pdu->securityEngineIDLen > 0) {
        pooled->engineId =
            QByteArray(reinterpret_cast<const char*>(pdu->securityEngineID), int(pdu->securityEngineIDLen));
        pooled->worker->m_moreWork = true;
        return 1;
    }
    switch (operation) {
    case NETSNMP_CALLBACK_OP_TIMED_OUT:
        pooled->probeFailure = TimeoutReply(pooled->target);
        break;
    case NETSNMP_CALLBACK_OP_SEC_ERROR:
    case NETSNMP_CALLBACK_OP_SEND_FAILED:
        pooled->probeFailure = FailureReply(pooled->target, SecurityErrorText(session, pdu));
        break;
    default:
        return 1;
    }
    pooled->worker->m_moreWork = true;
    return 1;
}

// Sees what the library could not read on a session: a report, for one of the session's
// requests, that the agent does not know the engine it was sent to and has another. The
// library drops it (it has no user for that engine); the session is then replaced.
void SnmpWorker::OnParsed(snmp_pdu* pdu, bool parsed, void* magic)
{
    auto* pooled = static_cast<SnmpPooledSession*>(magic);
    if (parsed || !pdu || pdu->version != SNMP_VERSION_3 || !ReportsUnknownEngine(pdu) || !pdu->securityEngineID
        || pdu->securityEngineIDLen == 0)
        return;
    const QByteArray reported(reinterpret_cast<const char*>(pdu->securityEngineID), int(pdu->securityEngineIDLen));
    if (reported == pooled->engineId)
        return;
    for (const SnmpExchange* exchange : std::as_const(pooled->sent)) {
        if (exchange->pdu && exchange->pdu->msgid == pdu->msgid) {
            pooled->engineReported = true;
            pooled->worker->m_engineReported = true;
            return;
        }
    }
}

void SnmpWorker::Attach(SnmpExchange* exchange, SnmpPooledSession* session)
{
    exchange->session = session;
    if (session->stage == SnmpPooledSession::Probing)
        exchange->probed = true;
    session->waiting.append(exchange);
}

void SnmpWorker::MarkClosing(SnmpPooledSession* session)
{
    m_pool.Detach(session);
    if (session->stage == SnmpPooledSession::Closing)
        return;
    session->stage = SnmpPooledSession::Closing;
    // Those waiting find another session.
    for (SnmpExchange* exchange : std::as_const(session->waiting)) {
        exchange->session = nullptr;
        m_unplaced.append(exchange);
    }
    session->waiting.clear();
    m_moreWork = true;
}

void SnmpWorker::FailWaiting(SnmpPooledSession* session, const SnmpReply& reply)
{
    for (SnmpExchange* exchange : std::as_const(session->waiting)) {
        exchange->session = nullptr;
        AddReply(exchange, reply);
    }
    session->waiting.clear();
}

void SnmpWorker::Close(SnmpPooledSession* session)
{
    // What is still out ends here, as a time-out, told to the callbacks.
    if (session->session) {
        SnmpSession::Close(session->session);
        m_socketsChanged = true;
    }
    session->session = nullptr;
    if (session->holdsUser)
        m_v3.users->Release(session->engineId, UserOf(session));
    for (SnmpExchange* exchange : std::as_const(session->waiting)) {
        exchange->session = nullptr;
        m_unplaced.append(exchange);
    }
    m_pool.Remove(session);
    delete session;
    m_moreWork = true;
}

void SnmpWorker::Remove(SnmpExchange* exchange)
{
    if (exchange->queuedForDelivery)
        m_deliveries.removeOne(exchange);
    m_unplaced.removeOne(exchange);
    if (exchange->session)
        exchange->session->waiting.removeOne(exchange);
    m_exchanges.remove(exchange);
    delete exchange;
}

// Room for one more library session: below the limit, or after closing the idle session
// used least recently.
bool SnmpWorker::MakeRoom()
{
    if (m_pool.OpenCount() < SnmpSessionPool::Limit())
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
bool SnmpWorker::WaitForDescriptor()
{
    if (SnmpPooledSession* idle = m_pool.LeastRecentlyUsedIdle())
        Close(idle);
    return m_pool.OpenCount() > 0;
}

QString SnmpWorker::NoDescriptorText()
{
    return QCoreApplication::translate("CSnmp", "Программе не хватает файловых дескрипторов, чтобы открыть сокет "
                                                "SNMP. Увеличьте ограничение на число открытых файлов (ulimit -n) "
                                                "или закройте другие программы и окна.");
}

// A new session for the exchange's target, already the target's current one; null when
// none can be opened now (`mayOpen` then false) or the open failed (the exchange then
// has its reply).
SnmpPooledSession* SnmpWorker::NewSession(SnmpExchange* exchange, bool* mayOpen)
{
    const SnmpTarget& target = exchange->request.target;
    auto* session = new SnmpPooledSession;
    session->worker = this;
    session->key = exchange->key;
    session->target = target;
    session->lastUsedMs = m_clock.elapsed();
    if (target.version == SnmpTarget::V3 && !exchange->waitsForProbe)
        session->engineId = m_v3.engines->Find(SnmpSession::Peer(target));
    if (target.version == SnmpTarget::V3 && !session->engineId.isEmpty()) {
        session->stage = SnmpPooledSession::Keying;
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
        session->stage = SnmpPooledSession::Probing;
        session->session =
            SnmpSession::OpenProbe(target, exchange->waitsForProbe ? 0 : target.retries, &error, &failure);
    } else {
        session->session = SnmpSession::Open(target, {}, {}, OnParsed, session, &error, &failure);
    }
    if (!session->session) {
        delete session;
        if (failure == SnmpSession::Failure::Descriptors && WaitForDescriptor()) {
            *mayOpen = false;
            return nullptr;
        }
        AddReply(exchange,
                 FailureReply(target, failure == SnmpSession::Failure::Descriptors ? NoDescriptorText() : error));
        return nullptr;
    }
    m_pool.Add(session);
    m_socketsChanged = true;
    if (session->stage == SnmpPooledSession::Probing && !SnmpSession::SendProbe(session->session, OnProbeEvent, session)
        && !session->probeFailure)
        session->probeFailure = FailureReply(target, SnmpSession::ErrorText(session->session));
    return session;
}

// Sends the exchange or attaches it to its target's session; false when it must wait for
// a descriptor. Once one exchange found none, `mayOpen` keeps the others from trying.
bool SnmpWorker::Place(SnmpExchange* exchange, bool* mayOpen)
{
    SnmpPooledSession* session = m_pool.Current(exchange->key);
    if (session && exchange->waitsForProbe) {
        if (session->stage == SnmpPooledSession::Probing) {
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
    if (session && session->stage == SnmpPooledSession::Ready && !Usable(session)) {
        MarkClosing(session);
        session = nullptr;
    }
    if (!session) {
        session = NewSession(exchange, mayOpen);
        // Failed to open (the exchange has its reply), or waits for a descriptor.
        if (!session)
            return *mayOpen;
    }
    if (session->stage == SnmpPooledSession::Ready)
        Send(exchange, session);
    else
        Attach(exchange, session);
    return true;
}

void SnmpWorker::DropCancelled()
{
    QList<SnmpExchange*> cancelled;
    for (SnmpExchange* exchange : std::as_const(m_unplaced))
        if (!m_handler->IsCurrent(exchange->request))
            cancelled.append(exchange);
    for (SnmpPooledSession* session : m_pool.All())
        for (SnmpExchange* exchange : std::as_const(session->waiting))
            if (!m_handler->IsCurrent(exchange->request))
                cancelled.append(exchange);
    for (SnmpExchange* exchange : std::as_const(cancelled))
        Remove(exchange);
}

void SnmpWorker::PlaceWaiting(QMutexLocker<QMutex>& lock)
{
    bool mayOpen = true;
    const QList<SnmpExchange*> unplaced = std::exchange(m_unplaced, {});
    QList<SnmpExchange*> waiting;
    int placed = 0;
    for (SnmpExchange* exchange : unplaced) {
        if (!Place(exchange, &mayOpen))
            waiting.append(exchange);
        else
            Breathe(lock, &placed);
    }
    // Before those that came meanwhile.
    m_unplaced = waiting + m_unplaced;
}

void SnmpWorker::FinishProbes()
{
    const QList<SnmpPooledSession*> sessions = m_pool.All();
    for (SnmpPooledSession* session : sessions) {
        if (session->stage != SnmpPooledSession::Probing)
            continue;
        if (session->probeFailure) {
            FailWaiting(session, *session->probeFailure);
            Close(session);
            continue;
        }
        if (session->engineId.isEmpty())
            continue;
        m_v3.engines->Store(SnmpSession::Peer(session->target), session->engineId);
        SnmpSession::Close(session->session);
        m_socketsChanged = true;
        session->session = nullptr;
        session->stage = SnmpPooledSession::Keying;
        // A request that failed on this very engine: the agent is the same, and the
        // failure stands.
        QList<SnmpExchange*> waiting;
        for (SnmpExchange* exchange : std::as_const(session->waiting)) {
            if (exchange->waitsForProbe && exchange->failedEngine == session->engineId) {
                exchange->session = nullptr;
                AddReply(exchange, exchange->onSameEngine);
            } else {
                waiting.append(exchange);
            }
        }
        session->waiting = waiting;
        m_moreWork = true;
    }
}

void SnmpWorker::OpenKeyed(QMutexLocker<QMutex>& lock)
{
    // Taken first: making room closes other sessions.
    QList<SnmpPooledSession*> keyed;
    for (SnmpPooledSession* session : m_pool.All())
        if (session->stage == SnmpPooledSession::WaitingForUser)
            keyed.append(session);
    for (SnmpPooledSession* session : std::as_const(keyed)) {
        if (session->waiting.isEmpty()) {
            Close(session);
            continue;
        }
        if (!MakeRoom())
            return;
        if (!m_v3.users->Acquire(session->engineId, UserOf(session), session->keys.identity))
            continue;
        session->holdsUser = true;
        QString error;
        SnmpSession::Failure failure = SnmpSession::Failure::None;
        session->session =
            SnmpSession::Open(session->target, session->engineId, session->keys, OnParsed, session, &error, &failure);
        if (!session->session) {
            m_v3.users->Release(session->engineId, UserOf(session));
            session->holdsUser = false;
            if (failure == SnmpSession::Failure::Descriptors && WaitForDescriptor())
                return;
            FailWaiting(session,
                        FailureReply(session->target,
                                     failure == SnmpSession::Failure::Descriptors ? NoDescriptorText() : error));
            Close(session);
            continue;
        }
        m_socketsChanged = true;
        session->stage = SnmpPooledSession::Ready;
        int sent = 0;
        while (!session->waiting.isEmpty()) {
            Send(session->waiting.takeFirst(), session);
            Breathe(lock, &sent);
        }
    }
}

// Sessions whose agent reported another engine are closed; what they had out is asked
// again once a probe has found the new engine.
void SnmpWorker::CloseReplaced()
{
    if (!std::exchange(m_engineReported, false))
        return;
    const QList<SnmpPooledSession*> sessions = m_pool.All();
    for (SnmpPooledSession* session : sessions) {
        if (!session->engineReported)
            continue;
        m_v3.engines->Forget(SnmpSession::Peer(session->target), session->engineId);
        MarkClosing(session);
        session->closeReason = SnmpPooledSession::CloseReason::EngineChanged;
        Close(session);
    }
}

void SnmpWorker::Tidy()
{
    const qint64 now = m_clock.elapsed();
    const QList<SnmpPooledSession*> sessions = m_pool.All();
    for (SnmpPooledSession* session : sessions) {
        if (!session->Idle())
            continue;
        const bool ready = session->stage == SnmpPooledSession::Ready;
        // An idle session whose user another session waits for makes way for it.
        const bool makesWay = ready && !Usable(session);
        if (session->stage == SnmpPooledSession::Closing || makesWay
            || (ready && now - session->lastUsedMs >= m_idleMs))
            Close(session);
    }
}

void SnmpWorker::Advance()
{
    QList<SnmpPooledSession*> keying;
    {
        QMutexLocker lock(&SnmpLibrary::Mutex());
        m_moreWork = false;
        TakePosted();
        RemoveFinished();
        DropCancelled();
        FinishProbes();
        PlaceWaiting(lock);
        for (SnmpPooledSession* session : m_pool.All())
            if (session->stage == SnmpPooledSession::Keying)
                keying.append(session);
    }
    // Deriving keys takes long; nobody else touches a session in this stage.
    QList<QString> errors;
    QList<bool> derived;
    for (SnmpPooledSession* session : std::as_const(keying)) {
        QString error;
        const std::optional<SnmpUserKeys> keys = m_v3.keys->Keys(session->engineId, session->target, &error);
        if (keys)
            session->keys = *keys;
        derived.append(keys.has_value());
        errors.append(error);
    }
    QMutexLocker lock(&SnmpLibrary::Mutex());
    for (qsizetype i = 0; i < keying.size(); ++i) {
        SnmpPooledSession* session = keying.at(i);
        if (derived.at(i)) {
            session->stage = SnmpPooledSession::WaitingForUser;
            continue;
        }
        FailWaiting(session, FailureReply(session->target, errors.at(i)));
        Close(session);
    }
    OpenKeyed(lock);
    Tidy();
}

void SnmpWorker::RemoveFinished()
{
    for (SnmpExchange* exchange : std::as_const(m_finished))
        Remove(exchange);
    m_finished.clear();
}

void SnmpWorker::Poll()
{
    if (m_socketsChanged) {
        QMutexLocker lock(&SnmpLibrary::Mutex());
        m_socketsChanged = false;
        // The wake descriptor comes first; it has no owner.
        m_polled = {{m_wake, POLLIN, 0}};
        m_owners = {nullptr};
        for (SnmpPooledSession* session : m_pool.All()) {
            const int socket = session->session ? SnmpSession::Socket(session->session) : -1;
            if (socket >= 0) {
                m_polled.push_back({socket, POLLIN, 0});
                m_owners.push_back(session);
            }
        }
    }
    const int ready = poll(m_polled.data(), m_polled.size(), m_moreWork || m_deliveryDue ? 0 : m_intervalMs);
    if (m_polled[0].revents != 0) {
        eventfd_t posted = 0;
        eventfd_read(m_wake, &posted);
    }
    const bool timeoutsDue = m_clock.elapsed() - m_timeoutsCheckedMs >= m_intervalMs;
    if (ready <= 0 && !timeoutsDue && m_finished.isEmpty())
        return;
    QMutexLocker lock(&SnmpLibrary::Mutex());
    RemoveFinished();
    // Only this thread closes sessions, and the list is made anew after it did: the
    // owners are all still there.
    int done = 0;
    // Answers that came are read before any request is given up.
    if (timeoutsDue)
        ReadAll(lock, &done);
    else if (ready > 0)
        ReadReady(lock, &done);
    // Time-outs once per interval, not after every answer.
    if (timeoutsDue) {
        m_timeoutsCheckedMs = m_clock.elapsed();
        const QList<SnmpPooledSession*> sessions = m_pool.All();
        for (SnmpPooledSession* session : sessions) {
            if (session->session && (!session->sent.isEmpty() || session->stage == SnmpPooledSession::Probing)) {
                snmp_sess_timeout(session->session);
                Breathe(lock, &done);
            }
        }
    }
    CloseReplaced();
}

void SnmpWorker::ReadAll(QMutexLocker<QMutex>& lock, int* done)
{
    // Bounded, so that a flood of datagrams does not keep the time-outs waiting.
    for (int round = 0; round < 64; ++round) {
        for (std::size_t i = 1; i < m_polled.size(); ++i)
            m_polled[i].revents = 0;
        if (poll(m_polled.data() + 1, m_polled.size() - 1, 0) <= 0)
            return;
        ReadReady(lock, done);
    }
}

void SnmpWorker::ReadReady(QMutexLocker<QMutex>& lock, int* done)
{
    for (std::size_t i = 1; i < m_polled.size(); ++i) {
        if (m_polled[i].revents != 0 && m_owners[i]->session
            && SnmpSession::Socket(m_owners[i]->session) == m_polled[i].fd) {
            SnmpSocketRead(m_owners[i]->session, m_polled[i].fd);
            Breathe(lock, done);
        }
    }
}

void SnmpWorker::Deliver()
{
    if (!m_deliveryDue)
        return;
    QList<std::pair<SnmpExchange*, QList<SnmpReply>>> due;
    {
        QMutexLocker lock(&SnmpLibrary::Mutex());
        m_deliveryDue = false;
        due.reserve(m_deliveries.size());
        for (SnmpExchange* exchange : std::as_const(m_deliveries)) {
            exchange->queuedForDelivery = false;
            due.append({exchange, std::exchange(exchange->replies, {})});
        }
        m_deliveries.clear();
    }
    for (const auto& [taken, replies] : std::as_const(due)) {
        SnmpExchange* exchange = taken;
        bool over = false;
        for (const SnmpReply& reply : replies) {
            if (!m_handler->IsCurrent(exchange->request)) {
                over = true;
                break;
            }
            // The handler may replace the exchange's request while it still reads this one.
            const SnmpRequest current = exchange->request;
            bool continued = false;
            m_handler->OnReply(current, reply, [&](const SnmpRequest& next) {
                QMutexLocker lock(&SnmpLibrary::Mutex());
                exchange->request = next;
                continued = true;
                SnmpPooledSession* session = m_pool.Current(exchange->key);
                if (!session || !Usable(session)) {
                    exchange->session = nullptr;
                    m_unplaced.append(exchange);
                    m_moreWork = true;
                    return true;
                }
                Send(exchange, session);
                if (exchange->replies.isEmpty())
                    return true;
                // What the library said about the refused send is the refusal itself.
                exchange->replies.clear();
                continued = false;
                return false;
            });
            if (!continued) {
                over = true;
                break;
            }
        }
        // Taken out at the next hold of the lock, not between answers.
        if (over)
            m_finished.append(exchange);
    }
}
