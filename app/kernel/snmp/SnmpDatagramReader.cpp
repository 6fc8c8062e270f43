/*
 * Moves datagrams from sockets to a decoder through one queue guarded by a mutex. The reader
 * thread polls the sockets and an event descriptor, drains whatever is ready in batches and
 * appends it to the queue; Take, on the decoder's thread, swaps the whole queue out. The sockets
 * are set before the thread starts, and a stop both sets a flag and signals the descriptor, since
 * the poll has no time-out.
 */
#include "SnmpDatagramReader.h"

#include "SnmpLibraryLog.h"

#include <QtEndian>

#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <chrono>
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
    // The thread uses the descriptor and the queue, so it must have ended before either goes.
    Stop();
    if (m_wake >= 0)
        ::close(m_wake);
}

void SnmpDatagramReader::SetSockets(const QList<int>& sockets)
{
    m_sockets = sockets;
    m_stop = false;
    eventfd_t drained = 0;
    // A count left by an earlier stop would keep the descriptor readable, and run() would spin, as
    // it never reads it.
    eventfd_read(m_wake, &drained);
    std::lock_guard lock(m_mutex);
    m_queue = SnmpDatagrams();
}

bool SnmpDatagramReader::Take(SnmpDatagrams* out, int waitMs)
{
    std::unique_lock lock(m_mutex);
    m_arrived.wait_for(lock, std::chrono::milliseconds(waitMs),
                       [this] { return !m_queue.entries.isEmpty() || m_stop; });
    // Nothing is kept from one burst to the next: a storm's memory goes with it.
    *out = SnmpDatagrams();
    // Tests the queue, not the stop flag: what was queued before a stop is still handed out.
    if (m_queue.entries.isEmpty())
        return false;
    std::swap(*out, m_queue);
    return true;
}

void SnmpDatagramReader::RequestStop()
{
    m_stop = true;
    eventfd_write(m_wake, 1);
    // Without the lock, a Take that had just seen the flag unset but was not yet waiting would
    // miss this wake-up.
    std::lock_guard lock(m_mutex);
    m_arrived.notify_all();
}

void SnmpDatagramReader::Stop()
{
    RequestStop();
    wait();
    m_ended.load(std::memory_order_acquire);
}

// The message headers point into the object's own arrays, so it must not be copied or moved. The
// bytes take 32 * 65536, or 2 MiB, on the heap.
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
    // The wake descriptor comes first.
    std::vector<pollfd> watched{{m_wake, POLLIN, 0}};
    for (const int socket : std::as_const(m_sockets))
        watched.push_back({socket, POLLIN, 0});
    while (!m_stop) {
        if (poll(watched.data(), watched.size(), -1) <= 0 || m_stop)
            continue;
        QList<int> ready;
        for (std::size_t i = 1; i < watched.size(); ++i) {
            if (watched[i].revents != 0)
                ready.append(watched[i].fd);
        }
        ReadAvailable(&buffers, ready);
    }
    m_ended.store(true, std::memory_order_release);
}

// Takes a batch from each ready socket in turn until all are empty, so that no socket
// waits while another one's burst is read.
void SnmpDatagramReader::ReadAvailable(Buffers* buffers, QList<int> ready)
{
    while (!m_stop && !ready.isEmpty())
        ready.removeIf([&](int socket) { return !ReadBatch(buffers, socket); });
}

bool SnmpDatagramReader::ReadBatch(Buffers* buffers, int socket)
{
    auto& senders = buffers->senders;
    auto& pieces = buffers->pieces;
    auto& messages = buffers->messages;
    // The kernel overwrites the length with that of the sender's address, so it is set again for
    // each call.
    for (mmsghdr& message : messages)
        message.msg_hdr.msg_namelen = sizeof(sockaddr_in);
    const int count = recvmmsg(socket, messages.data(), Batch, MSG_DONTWAIT, nullptr);
    if (count <= 0)
        return false;
    {
        std::lock_guard lock(m_mutex);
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
            // Appended before the bytes, while their size is still this datagram's offset: after
            // one of 100 bytes, the next starts at 100.
            m_queue.entries.append({m_queue.bytes.size(), qsizetype(message.msg_len),
                                    qFromBigEndian(quint32(senders[i].sin_addr.s_addr))});
            m_queue.bytes.append(static_cast<const char*>(pieces[i].iov_base), qsizetype(message.msg_len));
        }
    }
    m_arrived.notify_all();
    // A full batch may have left more behind; 7 of 32 means the socket ran empty.
    return count == Batch;
}
