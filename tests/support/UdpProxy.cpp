/*
 * Relays datagrams with one thread that polls a wake-up event, the client-facing socket and an
 * upstream socket per client. FromClient counts, drops or forwards; FromPeer returns an answer to
 * the client its upstream socket belongs to. The caller's thread shares only atomics with the
 * running relay, and the maps are touched elsewhere only after the join.
 */
#include "UdpProxy.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <vector>

namespace {

sockaddr_in Loopback(std::uint16_t port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    return address;
}

int BoundSocket(std::uint16_t port)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    const sockaddr_in address = Loopback(port);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

UdpProxy::UdpProxy(int peerPort)
    : m_peerPort(peerPort)
{
}

UdpProxy::~UdpProxy()
{
    if (m_thread.joinable()) {
        const std::uint64_t one = 1;
        // The write makes the endless poll return. The join comes before the closes, because Run
        // uses the sockets and maps until it ends.
        [[maybe_unused]] const ssize_t written = ::write(m_wake, &one, sizeof one);
        m_thread.join();
    }
    for (const auto& [client, upstream] : m_upstream)
        ::close(upstream);
    if (m_socket >= 0)
        ::close(m_socket);
    if (m_wake >= 0)
        ::close(m_wake);
}

bool UdpProxy::Start()
{
    m_socket = BoundSocket(0);
    m_wake = ::eventfd(0, EFD_CLOEXEC);
    // Whichever descriptor did open stays in its member for the destructor to close.
    if (m_socket < 0 || m_wake < 0)
        return false;
    sockaddr_in bound{};
    socklen_t length = sizeof bound;
    if (::getsockname(m_socket, reinterpret_cast<sockaddr*>(&bound), &length) != 0)
        return false;
    m_port = ntohs(bound.sin_port);
    m_thread = std::thread([this] { Run(); });
    return true;
}

void UdpProxy::Run()
{
    for (;;) {
        // The list is rebuilt each round because FromClient can add an upstream socket, which is
        // watched from the next round on.
        std::vector<pollfd> watched{{m_wake, POLLIN, 0}, {m_socket, POLLIN, 0}};
        for (const auto& [upstream, client] : m_clientOf)
            watched.push_back({upstream, POLLIN, 0});
        if (::poll(watched.data(), watched.size(), -1) < 0)
            continue;
        if (watched[0].revents != 0)
            return;
        if (watched[1].revents != 0)
            FromClient();
        for (std::size_t i = 2; i < watched.size(); ++i) {
            if (watched[i].revents != 0)
                FromPeer(watched[i].fd);
        }
    }
}

void UdpProxy::FromClient()
{
    // No UDP payload over IPv4 reaches 65536 bytes, so nothing is cut off.
    std::array<char, 65536> datagram{};
    sockaddr_in client{};
    socklen_t length = sizeof client;
    const ssize_t size =
        ::recvfrom(m_socket, datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&client), &length);
    if (size < 0)
        return;
    ++m_received;
    if (m_dropAll)
        return;
    // After DropNext(2) two datagrams are lost and the third passes. Those lost to DropAll return
    // earlier and do not use up this count.
    if (m_dropNext > 0) {
        --m_dropNext;
        return;
    }
    // Address and port stay in network byte order in the key, so FromPeer can put them back
    // unconverted.
    const int upstream = UpstreamFor({client.sin_addr.s_addr, client.sin_port});
    if (upstream < 0)
        return;
    const sockaddr_in peer = Loopback(std::uint16_t(m_peerPort));
    ::sendto(upstream, datagram.data(), std::size_t(size), 0, reinterpret_cast<const sockaddr*>(&peer), sizeof peer);
}

void UdpProxy::FromPeer(int upstream)
{
    std::array<char, 65536> datagram{};
    const ssize_t size = ::recv(upstream, datagram.data(), datagram.size(), 0);
    if (size < 0)
        return;
    const ClientKey client = m_clientOf.at(upstream);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = client.first;
    address.sin_port = client.second;
    ::sendto(m_socket, datagram.data(), std::size_t(size), 0, reinterpret_cast<const sockaddr*>(&address),
             sizeof address);
}

int UdpProxy::UpstreamFor(const ClientKey& client)
{
    const auto known = m_upstream.find(client);
    if (known != m_upstream.end())
        return known->second;
    const int upstream = BoundSocket(0);
    if (upstream < 0)
        return -1;
    m_upstream.emplace(client, upstream);
    m_clientOf.emplace(upstream, client);
    return upstream;
}
