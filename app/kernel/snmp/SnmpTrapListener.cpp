#include "SnmpTrapListener.h"

#include "ISnmpReplyHandler.h"
#include "NetSnmp.h"
#include "SnmpLibrary.h"
#include "SnmpSocketRead.h"
#include "SnmpVarbinds.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Datagrams read per pass while more are waiting, before they are handed on.
constexpr int ReadBurst = 256;
// Bursts of traps must not be lost while the thread is busy with the previous ones.
constexpr int ReceiveBufferBytes = 8 * 1024 * 1024;

int Callback(int operation, snmp_session*, int, snmp_pdu* pdu, void* magic)
{
    if (operation != NETSNMP_CALLBACK_OP_RECEIVED_MESSAGE || !pdu)
        return 1;
    SnmpTrapMessage trap;
    trap.command = pdu->command;
    trap.errorStatus = pdu->errstat;
    if (pdu->community)
        trap.community = QByteArray(reinterpret_cast<const char*>(pdu->community), int(pdu->community_len));
    if (pdu->enterprise)
        trap.enterprise = SnmpVarbinds::OidText(pdu->enterprise, pdu->enterprise_length);
    trap.genericTrap = pdu->trap_type;
    trap.specificTrap = pdu->specific_type;
    trap.bindings = SnmpVarbinds::FromPdu(pdu);
    trap.sourceAddress = SnmpVarbinds::SourceAddress(pdu);
    static_cast<SnmpTrapListener*>(magic)->Received(trap);
    return 1;
}

} // namespace

SnmpTrapListener::SnmpTrapListener(ISnmpReplyHandler* handler, int intervalMs)
    : m_handler(handler)
    , m_intervalMs(intervalMs)
    , m_wake(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
}

SnmpTrapListener::~SnmpTrapListener()
{
    Stop();
    if (m_wake >= 0)
        ::close(m_wake);
}

bool SnmpTrapListener::Listen(int port)
{
    Stop();
    m_stop = false;
    eventfd_t drained = 0;
    eventfd_read(m_wake, &drained);
    QMutexLocker lock(&SnmpLibrary::Mutex());
    if (port < 1 || port > 65535)
        return false;
    const QByteArray address = QStringLiteral("udp:0.0.0.0:%1").arg(port).toLatin1();
    netsnmp_transport* transport = netsnmp_transport_open_server("snmptrap", address.constData());
    if (!transport)
        return false;
    int size = ReceiveBufferBytes;
    // Past the system's limit only with the right to override it.
    if (setsockopt(transport->sock, SOL_SOCKET, SO_RCVBUFFORCE, &size, sizeof size) != 0)
        setsockopt(transport->sock, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);

    netsnmp_session settings;
    snmp_sess_init(&settings);
    settings.peername = SNMP_DEFAULT_PEERNAME;
    settings.version = SNMP_DEFAULT_VERSION;
    settings.community_len = SNMP_DEFAULT_COMMUNITY_LEN;
    settings.retries = SNMP_DEFAULT_RETRIES;
    settings.timeout = SNMP_DEFAULT_TIMEOUT;
    settings.callback = Callback;
    settings.callback_magic = this;
    settings.isAuthoritative = SNMP_SESS_UNKNOWNAUTH;
    m_session = snmp_sess_add(&settings, transport, nullptr, nullptr);
    return m_session != nullptr;
}

void SnmpTrapListener::RequestStop()
{
    m_stop = true;
    eventfd_write(m_wake, 1);
}

void SnmpTrapListener::Stop()
{
    RequestStop();
    wait();
    CloseSession();
}

void SnmpTrapListener::CloseSession()
{
    QMutexLocker lock(&SnmpLibrary::Mutex());
    if (m_session)
        snmp_sess_close(m_session);
    m_session = nullptr;
    m_received.clear();
}

void SnmpTrapListener::run()
{
    while (!m_stop) {
        int socket = -1;
        if (m_session) {
            QMutexLocker lock(&SnmpLibrary::Mutex());
            netsnmp_transport* transport = snmp_sess_transport(m_session);
            socket = transport ? transport->sock : -1;
        }
        pollfd watched[] = {{m_wake, POLLIN, 0}, {socket, POLLIN, 0}};
        if (poll(watched, socket >= 0 ? 2 : 1, m_intervalMs) <= 0 || watched[1].revents == 0 || m_stop)
            continue;
        QList<SnmpTrapMessage> received;
        {
            QMutexLocker lock(&SnmpLibrary::Mutex());
            pollfd readable{socket, POLLIN, 0};
            for (int i = 0; i < ReadBurst; ++i) {
                SnmpSocketRead(m_session, socket);
                readable.revents = 0;
                if (poll(&readable, 1, 0) <= 0)
                    break;
            }
            received.swap(m_received);
        }
        // A burst may take long to handle; a stop (a new port, the end) does not wait for it.
        for (const SnmpTrapMessage& trap : std::as_const(received)) {
            if (m_stop)
                break;
            m_handler->OnTrap(trap);
        }
    }
}
