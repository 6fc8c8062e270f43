#include "SnmpWorker.h"

#include "ISnmpReplyHandler.h"
#include "NetSnmp.h"
#include "SnmpExchange.h"
#include "SnmpKeyCache.h"
#include "SnmpLibrary.h"
#include "SnmpPooledSession.h"
#include "SnmpSession.h"
#include "SnmpSessionPool.h"
#include "SnmpSocketRead.h"
#include "SnmpVarbinds.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <mutex>
#include <vector>

namespace {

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

} // namespace

SnmpWorker::SnmpWorker(ISnmpReplyHandler* handler, const SnmpV3State& v3, int intervalMs)
    : m_handler(handler)
    , m_v3(v3)
    , m_intervalMs(intervalMs)
    , m_wake(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
    , m_lifecycle(
          this, v3.engines, v3.users, [this] { return m_clock.elapsed(); }, &m_moreWork)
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
    if (SnmpPooledSession* session = m_lifecycle.Taking(exchange->key)) {
        // Its socket is among those the thread waits on already: nothing to wake it for,
        // unless the library refused the request at once.
        Send(exchange, session);
        if (!exchange->replies.isEmpty())
            Wake();
        return;
    }
    m_lifecycle.Queue(exchange);
    Wake();
}

void SnmpWorker::Fail(const SnmpRequest& request, const QString& text)
{
    auto* exchange = new SnmpExchange;
    exchange->worker = this;
    exchange->request = request;
    exchange->replies.append(SnmpReply::Failed(request.target, text));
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
            m_lifecycle.Queue(exchange);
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
    m_lifecycle.CloseAll();
    qDeleteAll(m_exchanges);
    m_exchanges.clear();
    qDeleteAll(std::exchange(m_posted, {}));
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
            AddReply(exchange, SnmpReply::Failed(request.target, QStringLiteral("Cannot encode %1").arg(binding.oid)));
            return;
        }
    }
    // Set before sending: the library may tell the callback at once.
    exchange->session = session;
    if (snmp_sess_async_send(session->session, pdu, OnRequestEvent, exchange) == 0) {
        exchange->session = nullptr;
        // What the library told the callback, if anything, is the reason.
        if (exchange->replies.isEmpty())
            AddReply(exchange, SnmpReply::Failed(request.target, SnmpSession::ErrorText(session->session)));
        snmp_free_pdu(pdu);
        return;
    }
    exchange->inLibrary = true;
    exchange->pdu = pdu;
    session->sent.append(exchange);
}

void SnmpWorker::Finish(SnmpExchange* exchange, const SnmpReply& reply)
{
    AddReply(exchange, reply);
}

int SnmpWorker::SessionLimit() const
{
    return SnmpSessionPool::Limit();
}

void* SnmpWorker::OpenProbe(SnmpPooledSession* session, int retries, QString* error, SnmpSession::Failure* failure)
{
    void* opened = SnmpSession::OpenProbe(session->target, retries, error, failure);
    if (opened)
        m_socketsChanged = true;
    return opened;
}

void* SnmpWorker::Open(SnmpPooledSession* session, QString* error, SnmpSession::Failure* failure)
{
    void* opened =
        SnmpSession::Open(session->target, session->engineId, session->keys, OnParsed, session, error, failure);
    if (opened)
        m_socketsChanged = true;
    return opened;
}

bool SnmpWorker::SendProbe(SnmpPooledSession* session, QString* error)
{
    if (SnmpSession::SendProbe(session->session, OnProbeEvent, session))
        return true;
    *error = SnmpSession::ErrorText(session->session);
    return false;
}

void SnmpWorker::Close(void* librarySession)
{
    SnmpSession::Close(librarySession);
    m_socketsChanged = true;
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
    const bool wasOut = worker->m_lifecycle.Ended(exchange);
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
            worker->m_lifecycle.Reprobe(
                exchange, pooled,
                SnmpReply::Failed(target, QString::fromLocal8Bit(snmp_api_errstring(SNMPERR_UNKNOWN_ENG_ID))));
            return 1;
        case SnmpPooledSession::CloseReason::None:
            break;
        }
        // Unanswered on a learnt engine: the device may have been replaced by one with
        // another engine, whose reports the library cannot read.
        if (mayReprobe)
            worker->m_lifecycle.Reprobe(exchange, pooled, SnmpReply::TimedOut(target));
        else
            worker->AddReply(exchange, SnmpReply::TimedOut(target));
        return 1;
    case NETSNMP_CALLBACK_OP_SEC_ERROR: {
        const SnmpReply failure = SnmpReply::Failed(target, SecurityErrorText(session, pdu));
        if (mayReprobe && ReportsUnknownEngine(pdu))
            worker->m_lifecycle.Reprobe(exchange, pooled, failure);
        else
            worker->AddReply(exchange, failure);
        return 1;
    }
    default:
        worker->AddReply(exchange,
                         SnmpReply::Failed(target, QString::fromLocal8Bit(snmp_api_errstring(
                                                       session ? session->s_snmp_errno : SNMPERR_BAD_SENDTO))));
        return 1;
    }
}

// The probe's outcomes: the engine ID from the agent's report, or how it failed. The
// report comes both as a received message and as a security error, in either order.
int SnmpWorker::OnProbeEvent(int operation, snmp_session* session, int, snmp_pdu* pdu, void* magic)
{
    auto* pooled = static_cast<SnmpPooledSession*>(magic);
    SnmpSessionLifecycle* lifecycle = pooled->lifecycle;
    if (pdu && pdu->command == SNMP_MSG_REPORT && pdu->securityEngineID && pdu->securityEngineIDLen > 0) {
        lifecycle->ProbeAnswered(
            pooled, QByteArray(reinterpret_cast<const char*>(pdu->securityEngineID), int(pdu->securityEngineIDLen)));
        return 1;
    }
    switch (operation) {
    case NETSNMP_CALLBACK_OP_TIMED_OUT:
        lifecycle->ProbeFailed(pooled, SnmpReply::TimedOut(pooled->target));
        break;
    case NETSNMP_CALLBACK_OP_SEC_ERROR:
    case NETSNMP_CALLBACK_OP_SEND_FAILED:
        lifecycle->ProbeFailed(pooled, SnmpReply::Failed(pooled->target, SecurityErrorText(session, pdu)));
        break;
    default:
        break;
    }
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
            pooled->lifecycle->EngineReported(pooled);
            return;
        }
    }
}

void SnmpWorker::Remove(SnmpExchange* exchange)
{
    if (exchange->queuedForDelivery)
        m_deliveries.removeOne(exchange);
    m_lifecycle.Withdraw(exchange);
    m_exchanges.remove(exchange);
    delete exchange;
}

void SnmpWorker::DropCancelled()
{
    const QList<SnmpExchange*> waiting = m_lifecycle.Waiting();
    for (SnmpExchange* exchange : waiting)
        if (!m_handler->IsCurrent(exchange->request))
            Remove(exchange);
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
        m_lifecycle.FinishProbes();
        int placed = 0;
        m_lifecycle.PlaceQueued([&] { Breathe(lock, &placed); });
        keying = m_lifecycle.Keying();
    }
    // Deriving keys takes long: done without the library's lock.
    QList<std::optional<SnmpUserKeys>> keys;
    QList<QString> errors;
    for (const SnmpPooledSession* session : std::as_const(keying)) {
        QString error;
        keys.append(m_v3.keys->Keys(session->engineId, session->target, &error));
        errors.append(error);
    }
    QMutexLocker lock(&SnmpLibrary::Mutex());
    for (qsizetype i = 0; i < keying.size(); ++i)
        m_lifecycle.Keyed(keying.at(i), keys.at(i), errors.at(i));
    int sent = 0;
    m_lifecycle.OpenKeyed([&] { Breathe(lock, &sent); });
    m_lifecycle.Tidy();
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
        for (SnmpPooledSession* session : m_lifecycle.Pool().All()) {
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
        const QList<SnmpPooledSession*> sessions = m_lifecycle.Pool().All();
        for (SnmpPooledSession* session : sessions) {
            if (session->session
                && (!session->sent.isEmpty() || session->CurrentStage() == SnmpPooledSession::Probing)) {
                snmp_sess_timeout(session->session);
                Breathe(lock, &done);
            }
        }
    }
    m_lifecycle.CloseReplaced();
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
                SnmpPooledSession* session = m_lifecycle.Taking(exchange->key);
                if (!session) {
                    m_lifecycle.Queue(exchange);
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
