#include "SnmpWorker.h"

#include "ISnmpReplyHandler.h"
#include "NetSnmp.h"
#include "SnmpEngineIds.h"
#include "SnmpKeyCache.h"
#include "SnmpLibrary.h"
#include "SnmpSession.h"
#include "SnmpSocketRead.h"
#include "SnmpUsmUsers.h"
#include "SnmpVarbinds.h"
#include "Text8Bit.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <vector>

struct SnmpWorker::Active
{
    enum Stage
    {
        Queued,
        // SNMPv3: the probe for the agent's engine is out.
        Discovering,
        // SNMPv3: the engine is known; the user's keys are next.
        Keying,
        // SNMPv3: keys known; waiting for the library's user table.
        WaitingForUser,
        Sent
    };

    SnmpWorker* worker = nullptr;
    Stage stage = Queued;
    void* session = nullptr;
    SnmpRequest request;
    // Outcomes not yet handed on, in the order they came.
    QList<SnmpReply> replies;
    QByteArray engineId;
    SnmpUserKeys keys;
    bool holdsUser = false;
    // The agent no longer knows the engine ID it was sent.
    bool engineUnknown = false;
    bool finished = false;
};

namespace {

SnmpReply FailureReply(const SnmpRequest& request, const QString& text)
{
    SnmpReply reply;
    reply.reason = SnmpReply::Failure;
    reply.sourceAddress = request.target.address;
    reply.failureText = text;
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

// The probe's outcomes: the engine ID from the agent's report, or how it failed. The
// report comes both as a received message and as a security error, in either order.
void OnProbe(SnmpWorker::Active* active, int operation, snmp_session* session, snmp_pdu* pdu)
{
    if (!active->engineId.isEmpty())
        return;
    if (pdu && pdu->command == SNMP_MSG_REPORT && pdu->securityEngineID && pdu->securityEngineIDLen > 0) {
        active->engineId =
            QByteArray(reinterpret_cast<const char*>(pdu->securityEngineID), int(pdu->securityEngineIDLen));
        return;
    }
    switch (operation) {
    case NETSNMP_CALLBACK_OP_TIMED_OUT: {
        SnmpReply reply;
        reply.reason = SnmpReply::Timeout;
        reply.sourceAddress = active->request.target.address;
        active->replies.append(reply);
        break;
    }
    case NETSNMP_CALLBACK_OP_SEC_ERROR:
    case NETSNMP_CALLBACK_OP_SEND_FAILED:
        active->replies.append(FailureReply(active->request, SecurityErrorText(session, pdu)));
        break;
    default:
        break;
    }
}

// Called by the library, under its lock, for everything that happens to a request.
// Only an answer, a time-out, a security error and a failed send end a request; a resend
// does not, nor a report as such: the library either answers it itself (a time window
// to synchronise) or tells it as a security error.
int Callback(int operation, snmp_session* session, int, snmp_pdu* pdu, void* magic)
{
    auto* active = static_cast<SnmpWorker::Active*>(magic);
    if (active->stage == SnmpWorker::Active::Discovering) {
        OnProbe(active, operation, session, pdu);
        return 1;
    }
    SnmpReply reply;
    switch (operation) {
    case NETSNMP_CALLBACK_OP_RECEIVED_MESSAGE:
        if (!pdu || pdu->command == SNMP_MSG_REPORT)
            return 1;
        reply.command = pdu->command;
        reply.errorStatus = pdu->errstat;
        reply.errorIndex = pdu->errindex;
        reply.bindings = SnmpVarbinds::FromPdu(pdu);
        reply.sourceAddress = SnmpVarbinds::SourceAddress(pdu);
        break;
    case NETSNMP_CALLBACK_OP_TIMED_OUT:
        reply.reason = SnmpReply::Timeout;
        reply.sourceAddress = active->request.target.address;
        break;
    case NETSNMP_CALLBACK_OP_SEC_ERROR:
        reply = FailureReply(active->request, SecurityErrorText(session, pdu));
        active->engineUnknown =
            pdu && pdu->command == SNMP_MSG_REPORT && snmpv3_get_report_type(pdu) == SNMPERR_UNKNOWN_ENG_ID;
        break;
    case NETSNMP_CALLBACK_OP_SEND_FAILED:
        reply = FailureReply(active->request, QString::fromLocal8Bit(snmp_api_errstring(session ? session->s_snmp_errno
                                                                                                : SNMPERR_BAD_SENDTO)));
        break;
    default:
        return 1;
    }
    active->replies.append(reply);
    return 1;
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

// Sends the request on the active's session; false when the library did not send it,
// with the reason in `error` unless the callback has already told it. Lock held.
bool Send(SnmpWorker::Active* active, QString* error)
{
    netsnmp_pdu* pdu = snmp_pdu_create(PduCommand(active->request));
    if (pdu->command == SNMP_MSG_GETBULK) {
        pdu->non_repeaters = 0;
        pdu->max_repetitions = 16;
    }
    for (const SnmpValue& binding : active->request.bindings) {
        if (!SnmpVarbinds::AddToPdu(pdu, binding)) {
            snmp_free_pdu(pdu);
            *error = QStringLiteral("Cannot encode %1").arg(binding.oid);
            return false;
        }
    }
    if (snmp_sess_async_send(active->session, pdu, Callback, active) == 0) {
        *error = SnmpSession::ErrorText(active->session);
        snmp_free_pdu(pdu);
        return false;
    }
    return true;
}

} // namespace

SnmpWorker::SnmpWorker(ISnmpReplyHandler* handler, const SnmpV3State& v3, int intervalMs)
    : m_handler(handler)
    , m_v3(v3)
    , m_intervalMs(intervalMs)
    , m_wake(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
}

SnmpWorker::~SnmpWorker()
{
    Stop();
    if (m_wake >= 0)
        ::close(m_wake);
}

void SnmpWorker::Post(const SnmpRequest& request)
{
    {
        QMutexLocker lock(&m_queueMutex);
        m_queue.append(request);
    }
    eventfd_write(m_wake, 1);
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
    {
        QMutexLocker lock(&SnmpLibrary::Mutex());
        for (Active* active : std::as_const(m_active))
            Close(active);
    }
    m_active.clear();
    QMutexLocker lock(&m_queueMutex);
    m_queue.clear();
}

void SnmpWorker::run()
{
    while (!m_stop) {
        TakePosted();
        Advance();
        Poll();
        Deliver();
    }
    m_ended.store(true, std::memory_order_release);
}

void SnmpWorker::TakePosted()
{
    QList<SnmpRequest> posted;
    {
        QMutexLocker lock(&m_queueMutex);
        posted.swap(m_queue);
    }
    for (const SnmpRequest& request : std::as_const(posted)) {
        auto* active = new Active;
        active->worker = this;
        active->request = request;
        m_active.append(active);
    }
}

void SnmpWorker::Advance()
{
    for (Active* active : std::as_const(m_active)) {
        if (active->finished || !active->replies.isEmpty())
            continue;
        // Cancelled: dropped unanswered, wherever it stands.
        if (!m_handler->IsCurrent(active->request)) {
            active->finished = true;
            continue;
        }
        Advance(active);
    }
}

void SnmpWorker::Advance(Active* active)
{
    const SnmpTarget& target = active->request.target;
    if (active->stage == Active::Queued) {
        if (target.version != SnmpTarget::V3) {
            QMutexLocker lock(&SnmpLibrary::Mutex());
            OpenAndSend(active);
            return;
        }
        active->engineId = m_v3.engines->Find(SnmpSession::Peer(target));
        if (active->engineId.isEmpty()) {
            QMutexLocker lock(&SnmpLibrary::Mutex());
            QString error;
            active->stage = Active::Discovering;
            active->session = SnmpSession::OpenProbe(target, Callback, active, &error);
            if (!active->session)
                active->replies.append(FailureReply(active->request, error));
            else if (!SnmpSession::SendProbe(active->session, Callback, active) && active->replies.isEmpty())
                active->replies.append(FailureReply(active->request, SnmpSession::ErrorText(active->session)));
            return;
        }
        active->stage = Active::Keying;
    }
    if (active->stage == Active::Discovering) {
        if (active->engineId.isEmpty())
            return;
        m_v3.engines->Store(SnmpSession::Peer(target), active->engineId);
        QMutexLocker lock(&SnmpLibrary::Mutex());
        SnmpSession::Close(active->session);
        active->session = nullptr;
        active->stage = Active::Keying;
    }
    if (active->stage == Active::Keying) {
        QString error;
        const std::optional<SnmpUserKeys> keys = m_v3.keys->Keys(active->engineId, target, &error);
        if (!keys) {
            active->replies.append(FailureReply(active->request, error));
            return;
        }
        active->keys = *keys;
        active->stage = Active::WaitingForUser;
    }
    if (active->stage == Active::WaitingForUser) {
        QMutexLocker lock(&SnmpLibrary::Mutex());
        if (!m_v3.users->Acquire(active->engineId, Text8Bit::Encode(target.securityName), active->keys.identity))
            return;
        active->holdsUser = true;
        OpenAndSend(active);
    }
}

void SnmpWorker::OpenAndSend(Active* active)
{
    QString error;
    active->session =
        SnmpSession::Open(active->request.target, active->engineId, active->keys, Callback, active, &error);
    active->stage = Active::Sent;
    if (!active->session) {
        active->replies.append(FailureReply(active->request, error));
        return;
    }
    if (!Send(active, &error) && active->replies.isEmpty())
        active->replies.append(FailureReply(active->request, error));
}

void SnmpWorker::Poll()
{
    // The wake descriptor comes first; it has no owner.
    std::vector<pollfd> sockets{{m_wake, POLLIN, 0}};
    std::vector<Active*> owners{nullptr};
    bool anyReplyWaiting = false;
    {
        QMutexLocker lock(&SnmpLibrary::Mutex());
        for (Active* active : std::as_const(m_active)) {
            anyReplyWaiting = anyReplyWaiting || !active->replies.isEmpty() || active->finished
                              || (active->stage == Active::Discovering && !active->engineId.isEmpty());
            const int socket = active->session ? SnmpSession::Socket(active->session) : -1;
            if (socket >= 0 && active->replies.isEmpty()) {
                sockets.push_back({socket, POLLIN, 0});
                owners.push_back(active);
            }
        }
    }
    const int ready = poll(sockets.data(), sockets.size(), anyReplyWaiting ? 0 : m_intervalMs);
    if (sockets[0].revents != 0) {
        eventfd_t posted = 0;
        eventfd_read(m_wake, &posted);
    }
    QMutexLocker lock(&SnmpLibrary::Mutex());
    if (ready > 0) {
        for (std::size_t i = 1; i < sockets.size(); ++i) {
            if (sockets[i].revents != 0 && owners[i]->session
                && SnmpSession::Socket(owners[i]->session) == sockets[i].fd)
                SnmpSocketRead(owners[i]->session, sockets[i].fd);
        }
    }
    for (Active* active : std::as_const(m_active)) {
        if (active->session)
            snmp_sess_timeout(active->session);
    }
}

void SnmpWorker::Deliver()
{
    QList<Active*> finished;
    for (Active* active : std::as_const(m_active)) {
        while (!active->replies.isEmpty() && !active->finished) {
            const SnmpReply reply = active->replies.takeFirst();
            if (active->engineUnknown) {
                // Asked again by the next request.
                m_v3.engines->Forget(SnmpSession::Peer(active->request.target));
                active->engineUnknown = false;
            }
            if (!m_handler->IsCurrent(active->request)) {
                active->finished = true;
                break;
            }
            // The handler may replace the active's request while it still reads this one.
            const SnmpRequest current = active->request;
            bool sent = false;
            m_handler->OnReply(current, reply, [&](const SnmpRequest& next) {
                active->request = next;
                QString error;
                QMutexLocker lock(&SnmpLibrary::Mutex());
                sent = active->session && Send(active, &error);
                // What the library said about the refused send is the refusal itself.
                if (!sent)
                    active->replies.clear();
                return sent;
            });
            if (!sent) {
                active->finished = true;
                break;
            }
        }
        if (active->finished)
            finished.append(active);
    }
    if (finished.isEmpty())
        return;
    QMutexLocker lock(&SnmpLibrary::Mutex());
    for (Active* active : std::as_const(finished)) {
        m_active.removeOne(active);
        Close(active);
    }
}

void SnmpWorker::Close(Active* active)
{
    if (active->session)
        SnmpSession::Close(active->session);
    if (active->holdsUser)
        m_v3.users->Release(active->engineId, Text8Bit::Encode(active->request.target.securityName));
    delete active;
}
