#include "SnmpDatagramReader.h"

#include "SnmpLibraryLog.h"

#include <QDeadlineTimer>
#include <QtEndian>

#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <vector>

namespace {

// Datagrams taken from the kernel per call.
constexpr int Batch = 32;
// The largest UDP payload over IPv4.
constexpr int DatagramBytes = 65536;

} // namespace

SnmpDatagramReader::SnmpDatagramReader()
    : m_wake(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    setObjectName(QStringLiteral("snmp-trap-read"));
}

SnmpDatagramReader::~SnmpDatagramReader()
{
    Stop();
    if (m_wake >= 0)
        ::close(m_wake);
}

void SnmpDatagramReader::SetSocket(int socket)
{
    m_socket = socket;
    m_stop = false;
    eventfd_t drained = 0;
    eventfd_read(m_wake, &drained);
    QMutexLocker lock(&m_mutex);
    m_queue = SnmpDatagrams();
}

bool SnmpDatagramReader::Take(SnmpDatagrams* out, int waitMs)
{
    QMutexLocker lock(&m_mutex);
    if (m_queue.entries.isEmpty() && !m_stop)
        m_arrived.wait(&m_mutex, QDeadlineTimer(waitMs));
    // Nothing is kept from one burst to the next: a storm's memory goes with it.
    *out = SnmpDatagrams();
    if (m_queue.entries.isEmpty())
        return false;
    std::swap(*out, m_queue);
    return true;
}

void SnmpDatagramReader::RequestStop()
{
    m_stop = true;
    eventfd_write(m_wake, 1);
    QMutexLocker lock(&m_mutex);
    m_arrived.wakeAll();
}

void SnmpDatagramReader::Stop()
{
    RequestStop();
    wait();
}

struct SnmpDatagramReader::Buffers
{
    std::vector<char> bytes = std::vector<char>(std::size_t(Batch) * DatagramBytes);
    std::array<sockaddr_in, Batch> senders{};
    std::array<iovec, Batch> pieces{};
    std::array<mmsghdr, Batch> messages{};

    Buffers()
    {
        for (int i = 0; i < Batch; ++i) {
            pieces[i] = {bytes.data() + std::size_t(i) * DatagramBytes, DatagramBytes};
            messages[i].msg_hdr.msg_iov = &pieces[i];
            messages[i].msg_hdr.msg_iovlen = 1;
            messages[i].msg_hdr.msg_name = &senders[i];
        }
    }
};

void SnmpDatagramReader::run()
{
    Buffers buffers;
    while (!m_stop) {
        pollfd watched[] = {{m_wake, POLLIN, 0}, {m_socket, POLLIN, 0}};
        if (poll(watched, m_socket >= 0 ? 2 : 1, -1) <= 0 || m_stop)
            continue;
        if (watched[1].revents != 0)
            ReadAvailable(&buffers);
    }
}

// Reads until the socket is empty, handing each batch on at once.
void SnmpDatagramReader::ReadAvailable(Buffers* buffers)
{
    auto& senders = buffers->senders;
    auto& pieces = buffers->pieces;
    auto& messages = buffers->messages;
    while (!m_stop) {
        for (mmsghdr& message : messages)
            message.msg_hdr.msg_namelen = sizeof(sockaddr_in);
        const int count = recvmmsg(m_socket, messages.data(), Batch, MSG_DONTWAIT, nullptr);
        if (count <= 0)
            return;
        QMutexLocker lock(&m_mutex);
        for (int i = 0; i < count; ++i) {
            const mmsghdr& message = messages[i];
            if (message.msg_hdr.msg_flags & MSG_TRUNC || senders[i].sin_family != AF_INET)
                continue;
            if (m_queue.bytes.size() + qsizetype(message.msg_len) > QueueLimitBytes) {
                // The decoder is far behind: lost here, as the kernel would lose it.
                if (m_dropped++ % 10000 == 0)
                    qCWarning(lcSnmp, "trap listener overloaded: %lld notifications dropped", m_dropped);
                continue;
            }
            m_queue.entries.append({m_queue.bytes.size(), qsizetype(message.msg_len),
                                    qFromBigEndian(quint32(senders[i].sin_addr.s_addr))});
            m_queue.bytes.append(static_cast<const char*>(pieces[i].iov_base), qsizetype(message.msg_len));
        }
        m_arrived.wakeAll();
        if (count < Batch)
            return;
    }
}
