/*
 * Sends echo requests and reports through Finished whether a host answered. Each check is a Probe
 * under its key; m_keysBySequence leads from a reply's sequence number back to that key, and
 * m_deadlines holds the time-outs of sent attempts. OnReadable ends a check on a matching reply,
 * while OnTimer sends the next attempt or gives up. Cancel leaves the attempt's deadline in the
 * queue, and OnTimer discards it once it expires. The socket is opened when first needed and kept
 * until destruction.
 */
#include "IcmpPinger.h"

#include "IIcmpSocketOpener.h"
#include "IcmpEchoPacket.h"

#include <QRandomGenerator>
#include <QSocketNotifier>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace {

const QByteArray Payload = QByteArrayLiteral("Quaxel device poll......");

} // namespace

IcmpPinger::IcmpPinger(IIcmpSocketOpener* opener, int attempts, int attemptTimeoutMs, QObject* parent)
    : QObject(parent)
    , m_opener(opener)
    , m_attempts(qMax(1, attempts))
    , m_attemptTimeoutMs(qMax(1, attemptTimeoutMs))
    , m_identifier(quint16(QRandomGenerator::global()->generate()))
    , m_nextSequence(quint16(QRandomGenerator::global()->generate()))
{
    m_clock.start();
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &IcmpPinger::OnTimer);
}

IcmpPinger::~IcmpPinger()
{
    // The notifier must go before the descriptor it watches is closed; as a child it would be
    // deleted only afterwards.
    delete m_notifier;
    if (m_socket >= 0)
        ::close(m_socket);
}

bool IcmpPinger::EnsureSocket()
{
    if (m_socket >= 0)
        return true;
    m_socket = m_opener->Open(&m_withIpHeader);
    // m_socket stays negative, so the next Start tries to open it again.
    if (m_socket < 0)
        return false;
    m_notifier = new QSocketNotifier(m_socket, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &IcmpPinger::OnReadable);
    return true;
}

bool IcmpPinger::Start(quint64 key, const QHostAddress& address)
{
    bool isIpv4 = false;
    const quint32 ipv4 = address.toIPv4Address(&isIpv4);
    if (!isIpv4 || !EnsureSocket())
        return false;
    // Inserting alone would overwrite the probe but leave its old sequence number pointing to the
    // key.
    Cancel(key);
    Probe probe;
    probe.address = ipv4;
    probe.attemptsLeft = m_attempts;
    // Send writes the sequence and deadline into the stored probe, not into the local copy.
    Probe& stored = m_probes.insert(key, probe).value();
    Send(key, &stored);
    return true;
}

void IcmpPinger::Cancel(quint64 key)
{
    auto probe = m_probes.find(key);
    if (probe == m_probes.end())
        return;
    m_keysBySequence.remove(probe->sequence);
    m_probes.erase(probe);
}

void IcmpPinger::CancelAll()
{
    m_probes.clear();
    m_keysBySequence.clear();
    m_deadlines.clear();
    m_timer.stop();
}

bool IcmpPinger::IsChecking(quint64 key) const
{
    return m_probes.contains(key);
}

quint16 IcmpPinger::NextFreeSequence()
{
    // At most 65,535 attempts can wait at once, far beyond any map's size.
    while (m_keysBySequence.contains(m_nextSequence))
        ++m_nextSequence;
    // Wraps from 65535 to 0. Moving on each time keeps a freed number from being reused at once,
    // so a late reply to it finds no check.
    return m_nextSequence++;
}

void IcmpPinger::Send(quint64 key, Probe* probe)
{
    --probe->attemptsLeft;
    probe->sequence = NextFreeSequence();
    m_keysBySequence.insert(probe->sequence, key);
    const QByteArray packet = IcmpEchoPacket::BuildRequest(m_identifier, probe->sequence, Payload);
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_addr.s_addr = htonl(probe->address);
    // A refused send (no route, a full buffer) is an attempt that gets no reply.
    ::sendto(m_socket, packet.constData(), size_t(packet.size()), MSG_NOSIGNAL,
             reinterpret_cast<const sockaddr*>(&target), sizeof target);
    probe->deadline = m_clock.elapsed() + m_attemptTimeoutMs;
    m_deadlines.push_back({probe->deadline, probe->sequence});
    ArmTimer();
}

void IcmpPinger::ArmTimer()
{
    if (m_deadlines.empty()) {
        m_timer.stop();
        return;
    }
    // A running timer already fires no later than the front deadline, because later attempts
    // expire later. If it fires too early, OnTimer just arms it again.
    if (m_timer.isActive())
        return;
    m_timer.start(int(qMax<qint64>(0, m_deadlines.front().at - m_clock.elapsed())));
}

void IcmpPinger::OnReadable()
{
    uchar buffer[1500];
    for (;;) {
        sockaddr_in source{};
        socklen_t sourceSize = sizeof source;
        const ssize_t received =
            ::recvfrom(m_socket, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&source), &sourceSize);
        // Reading goes on until the non-blocking socket has nothing left or fails; only an
        // interrupted call is repeated.
        if (received < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        IcmpEchoPacket::Reply reply;
        if (!IcmpEchoPacket::ParseReply(buffer, received, m_withIpHeader, &reply))
            continue;
        // Datagram sockets get only their own replies, with the identifier the system chose.
        if (m_withIpHeader && reply.identifier != m_identifier)
            continue;
        const auto key = m_keysBySequence.constFind(reply.sequence);
        if (key == m_keysBySequence.constEnd())
            continue;
        const auto probe = m_probes.constFind(key.value());
        // A reply with a known number from another host does not count, and the check keeps
        // waiting.
        if (probe == m_probes.constEnd() || sourceSize < socklen_t(sizeof source) || source.sin_family != AF_INET
            || ntohl(source.sin_addr.s_addr) != probe->address)
            continue;
        // Copied because Cancel erases the entry that the iterator points to. The signal comes
        // last, so a receiver can start the same key again.
        const quint64 answeredKey = key.value();
        Cancel(answeredKey);
        emit Finished(answeredKey, true);
    }
}

void IcmpPinger::OnTimer()
{
    const qint64 now = m_clock.elapsed();
    while (!m_deadlines.empty() && m_deadlines.front().at <= now) {
        const Deadline expired = m_deadlines.front();
        m_deadlines.pop_front();
        const auto key = m_keysBySequence.constFind(expired.sequence);
        if (key == m_keysBySequence.constEnd())
            continue;
        const quint64 probeKey = key.value();
        auto probe = m_probes.find(probeKey);
        // A deadline left behind by a cancelled attempt whose number was used again.
        if (probe == m_probes.end() || probe->sequence != expired.sequence || probe->deadline != expired.at)
            continue;
        // A retry takes a new number, so replies to the expired attempt no longer count: with a
        // time-out of 1000 ms, one arriving after 1200 ms is ignored.
        m_keysBySequence.erase(key);
        // Send has already counted the attempt: of three, two are left after the first and none
        // after the third.
        if (probe->attemptsLeft > 0) {
            Send(probeKey, &probe.value());
            continue;
        }
        // Erased before the signal, so that a check the receiver starts under this key is not
        // erased with it.
        m_probes.erase(probe);
        emit Finished(probeKey, false);
    }
    // The timer is single-shot and must be set again for the deadlines still to come.
    ArmTimer();
}
