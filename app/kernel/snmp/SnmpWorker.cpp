#include "SnmpWorker.h"

#include "ISnmpReplyHandler.h"
#include "NetSnmp.h"
#include "SnmpLibrary.h"
#include "SnmpSession.h"
#include "SnmpSocketRead.h"
#include "SnmpVarbinds.h"

#include <poll.h>

#include <vector>

struct SnmpWorker::Active
{
    SnmpWorker* worker = nullptr;
    void* session = nullptr;
    SnmpRequest request;
    QList<SnmpReply> replies;
    bool finished = false;
};

namespace {

int Callback(int operation, snmp_session*, int, snmp_pdu* pdu, void* magic)
{
    auto* active = static_cast<SnmpWorker::Active*>(magic);
    SnmpReply reply;
    if (operation == NETSNMP_CALLBACK_OP_RECEIVED_MESSAGE && pdu) {
        if (pdu->command == SNMP_MSG_REPORT) {
            reply.reason = SnmpReply::Failure;
            reply.failureText = QString::fromLocal8Bit(snmp_api_errstring(snmpv3_get_report_type(pdu)));
        } else {
            reply.command = pdu->command;
            reply.errorStatus = pdu->errstat;
            reply.errorIndex = pdu->errindex;
            reply.bindings = SnmpVarbinds::FromPdu(pdu);
        }
        reply.sourceAddress = SnmpVarbinds::SourceAddress(pdu);
    } else if (operation == NETSNMP_CALLBACK_OP_TIMED_OUT) {
        reply.reason = SnmpReply::Timeout;
        reply.sourceAddress = active->request.target.address;
    } else {
        reply.reason = SnmpReply::Failure;
        reply.failureText = QString::fromLocal8Bit(snmp_api_errstring(SNMPERR_ABORT));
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

// Sends the request on the session; false when the library refuses it. Lock held.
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

SnmpWorker::SnmpWorker(ISnmpReplyHandler* handler, int intervalMs)
    : m_handler(handler)
    , m_intervalMs(intervalMs)
{
}

SnmpWorker::~SnmpWorker()
{
    Stop();
}

void SnmpWorker::Post(const SnmpRequest& request)
{
    QMutexLocker lock(&m_queueMutex);
    m_queue.append(request);
}

void SnmpWorker::Stop()
{
    m_stop = true;
    wait();
    QMutexLocker lock(&SnmpLibrary::Mutex());
    for (Active* active : std::as_const(m_active))
        Close(active);
    m_active.clear();
    m_queue.clear();
}

void SnmpWorker::run()
{
    while (!m_stop) {
        SendPending();
        Poll();
        Deliver();
    }
}

void SnmpWorker::SendPending()
{
    QList<SnmpRequest> pending;
    {
        QMutexLocker lock(&m_queueMutex);
        pending.swap(m_queue);
    }
    for (const SnmpRequest& request : std::as_const(pending)) {
        if (!m_handler->IsCurrent(request))
            continue;
        auto* active = new Active;
        active->worker = this;
        active->request = request;
        SnmpReply failure;
        failure.reason = SnmpReply::Failure;
        failure.sourceAddress = request.target.address;
        {
            QMutexLocker lock(&SnmpLibrary::Mutex());
            bool timedOut = false;
            active->session = SnmpSession::Open(request.target, Callback, active, &failure.failureText, &timedOut);
            if (timedOut)
                failure.reason = SnmpReply::Timeout;
            if (active->session && Send(active, &failure.failureText)) {
                m_active.append(active);
                continue;
            }
        }
        active->replies.append(failure);
        m_active.append(active);
    }
}

void SnmpWorker::Poll()
{
    std::vector<pollfd> sockets;
    std::vector<Active*> owners;
    bool anyReplyWaiting = false;
    {
        QMutexLocker lock(&SnmpLibrary::Mutex());
        for (Active* active : std::as_const(m_active)) {
            anyReplyWaiting = anyReplyWaiting || !active->replies.isEmpty();
            const int socket = active->session ? SnmpSession::Socket(active->session) : -1;
            if (socket >= 0 && active->replies.isEmpty()) {
                sockets.push_back({socket, POLLIN, 0});
                owners.push_back(active);
            }
        }
    }
    const int ready = poll(sockets.data(), sockets.size(), anyReplyWaiting ? 0 : m_intervalMs);
    QMutexLocker lock(&SnmpLibrary::Mutex());
    if (ready > 0) {
        for (std::size_t i = 0; i < sockets.size(); ++i) {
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
            if (!m_handler->IsCurrent(active->request)) {
                active->finished = true;
                break;
            }
            std::optional<SnmpRequest> next = m_handler->OnReply(active->request, reply);
            if (!next) {
                active->finished = true;
                break;
            }
            active->request = *next;
            QString error;
            bool sent = false;
            {
                QMutexLocker lock(&SnmpLibrary::Mutex());
                sent = active->session && Send(active, &error);
            }
            if (!sent) {
                m_handler->OnContinuationRefused(active->request);
                active->finished = true;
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
    delete active;
}
