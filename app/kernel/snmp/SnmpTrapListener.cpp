#include "SnmpTrapListener.h"

#include "ISnmpReplyHandler.h"
#include "NetSnmp.h"
#include "SnmpLibrary.h"
#include "SnmpLibraryLog.h"
#include "SnmpTrapSockets.h"
#include "SnmpVarbinds.h"

#include <QHostAddress>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

namespace {

// Datagrams decoded per hold of the library's lock.
constexpr qsizetype DecodeBurst = 64;
// Sockets of the trap port, each with a receive buffer of its own.
constexpr int PortSockets = 16;

bool IsNotification(int command)
{
    return command == SNMP_MSG_TRAP || command == SNMP_MSG_TRAP2 || command == SNMP_MSG_INFORM;
}

// The notification in `datagram`, parsed by the library as its own read would; false for
// what it cannot parse and for any other kind of message.
bool Decode(void* session, SnmpDatagrams* datagrams, const SnmpDatagrams::Entry& datagram, SnmpTrapMessage* trap)
{
    // As the library makes it for a received packet: zeroed, so that fields an SNMPv1
    // Trap-PDU lacks (the error status) stay 0.
    auto* pdu = static_cast<netsnmp_pdu*>(calloc(1, sizeof(netsnmp_pdu)));
    if (!pdu)
        return false;
    const bool parsed =
        snmp_parse(static_cast<session_list*>(session), snmp_sess_session(session), pdu,
                   reinterpret_cast<u_char*>(datagrams->bytes.data() + datagram.offset), size_t(datagram.size))
        == SNMP_ERR_NOERROR;
    const bool notification = parsed && IsNotification(pdu->command);
    if (parsed && !notification) {
        // An answer or a request sent to the wrong port, or a forgery: not a trap at all.
        SnmpLibraryLog::Warning(QStringLiteral("dropped a message of PDU type 0x%1 from %2 on the trap port: "
                                               "not a notification")
                                    .arg(pdu->command, 2, 16, QLatin1Char('0'))
                                    .arg(QHostAddress(datagram.sourceAddress).toString())
                                    .toLatin1());
    }
    if (notification) {
        trap->command = pdu->command;
        trap->errorStatus = pdu->errstat;
        if (pdu->community)
            trap->community = QByteArray(reinterpret_cast<const char*>(pdu->community), int(pdu->community_len));
        if (pdu->enterprise)
            trap->enterprise = SnmpVarbinds::OidText(pdu->enterprise, pdu->enterprise_length);
        trap->genericTrap = pdu->trap_type;
        trap->specificTrap = pdu->specific_type;
        trap->bindings = SnmpVarbinds::FromPdu(pdu);
        trap->sourceAddress = QHostAddress(datagram.sourceAddress);
    }
    snmp_free_pdu(pdu);
    return notification;
}

} // namespace

SnmpTrapListener::SnmpTrapListener(ISnmpReplyHandler* handler, int intervalMs)
    : m_handler(handler)
    , m_intervalMs(intervalMs)
{
    setObjectName(QStringLiteral("snmp-traps"));
}

SnmpTrapListener::~SnmpTrapListener()
{
    Stop();
}

bool SnmpTrapListener::Listen(int port)
{
    Stop();
    m_stop = false;
    // A reader with no socket, so that the thread waits in it until a port opens
    // instead of finding the reader stopped and asking it again at once.
    m_reader.SetSockets({});
    if (port < 1 || port > 65535)
        return false;
    QList<int> sockets = SnmpTrapSockets::Open(port, PortSockets);
    if (sockets.isEmpty())
        return false;
    QMutexLocker lock(&SnmpLibrary::Mutex());
    // The library's session only parses what the reader takes off the port. It is given
    // the group's first socket in place of the one it opens, so that anything it answers
    // leaves from the trap port, as from a socket of its own.
    netsnmp_transport* transport = netsnmp_transport_open_server("snmptrap", "udp:127.0.0.1:0");
    if (!transport || dup3(sockets.first(), transport->sock, O_CLOEXEC) < 0) {
        if (transport) {
            transport->f_close(transport);
            netsnmp_transport_free(transport);
        }
        SnmpTrapSockets::Close(sockets);
        return false;
    }
    ::close(sockets.first());
    sockets.first() = transport->sock;
    netsnmp_session settings;
    snmp_sess_init(&settings);
    settings.peername = SNMP_DEFAULT_PEERNAME;
    settings.version = SNMP_DEFAULT_VERSION;
    settings.community_len = SNMP_DEFAULT_COMMUNITY_LEN;
    settings.retries = SNMP_DEFAULT_RETRIES;
    settings.timeout = SNMP_DEFAULT_TIMEOUT;
    settings.isAuthoritative = SNMP_SESS_UNKNOWNAUTH;
    m_session = snmp_sess_add(&settings, transport, nullptr, nullptr);
    m_ownSockets = sockets.mid(1);
    if (!m_session) {
        SnmpTrapSockets::Close(m_ownSockets);
        m_ownSockets.clear();
        return false;
    }
    m_reader.SetSockets(sockets);
    m_reader.start();
    return true;
}

void SnmpTrapListener::RequestStop()
{
    m_stop = true;
    m_reader.RequestStop();
}

void SnmpTrapListener::Stop()
{
    RequestStop();
    m_reader.Stop();
    wait();
    m_ended.load(std::memory_order_acquire);
    CloseSession();
}

void SnmpTrapListener::CloseSession()
{
    SnmpTrapSockets::Close(m_ownSockets);
    m_ownSockets.clear();
    QMutexLocker lock(&SnmpLibrary::Mutex());
    if (m_session)
        snmp_sess_close(m_session);
    m_session = nullptr;
}

void SnmpTrapListener::run()
{
    SnmpDatagrams datagrams;
    while (!m_stop) {
        if (m_reader.Take(&datagrams, m_intervalMs))
            Handle(&datagrams);
    }
    m_ended.store(true, std::memory_order_release);
}

void SnmpTrapListener::Handle(SnmpDatagrams* datagrams)
{
    QList<SnmpTrapMessage> traps;
    const qsizetype count = datagrams->entries.size();
    for (qsizetype start = 0; start < count && !m_stop; start += DecodeBurst) {
        traps.clear();
        {
            QMutexLocker lock(&SnmpLibrary::Mutex());
            const qsizetype end = qMin(start + DecodeBurst, count);
            for (qsizetype i = start; i < end; ++i) {
                SnmpTrapMessage trap;
                if (Decode(m_session, datagrams, datagrams->entries.at(i), &trap))
                    traps.append(std::move(trap));
            }
        }
        // A burst may take long to handle; a stop (a new port, the end) does not wait for it.
        for (const SnmpTrapMessage& trap : std::as_const(traps)) {
            if (m_stop)
                break;
            m_handler->OnTrap(trap);
        }
    }
}
