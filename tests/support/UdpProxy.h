#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <thread>
#include <utility>

// A UDP relay on 127.0.0.1 that stands between clients and a peer on loopback, on a
// thread of its own (so it keeps relaying while the test's thread is blocked). It can
// lose datagrams on their way to the peer (the next few, or all of them) and counts
// every datagram the clients sent. Each client address gets its own upstream socket, so
// that answers find their way back to the socket that asked.
class UdpProxy
{
public:
    explicit UdpProxy(int peerPort);
    ~UdpProxy();
    UdpProxy(const UdpProxy&) = delete;
    UdpProxy& operator=(const UdpProxy&) = delete;

    // Binds a free port and starts relaying; false when no socket could be opened.
    bool Start();
    int Port() const { return m_port; }

    // The next `count` datagrams towards the peer are lost.
    void DropNext(int count) { m_dropNext = count; }
    // Every datagram towards the peer is lost while set.
    void DropAll(bool drop) { m_dropAll = drop; }
    // Datagrams received from clients (lost or relayed) since the last ResetCount.
    int Received() const { return m_received; }
    void ResetCount() { m_received = 0; }

private:
    using ClientKey = std::pair<std::uint32_t, std::uint16_t>;

    void Run();
    void FromClient();
    void FromPeer(int upstream);
    int UpstreamFor(const ClientKey& client);

    const int m_peerPort;
    int m_socket = -1;
    int m_wake = -1;
    int m_port = 0;
    std::thread m_thread;
    std::atomic_int m_dropNext{0};
    std::atomic_bool m_dropAll{false};
    std::atomic_int m_received{0};
    // The relay thread's own: upstream socket by client, and the way back.
    std::map<ClientKey, int> m_upstream;
    std::map<int, ClientKey> m_clientOf;
};
