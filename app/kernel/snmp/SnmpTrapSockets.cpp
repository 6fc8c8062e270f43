#include "SnmpTrapSockets.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// What each socket holds while the reader waits for its turn on a busy machine: as much
// as the system lets a normal user ask for, up to this.
constexpr int ReceiveBufferBytes = 8 * 1024 * 1024;

int Bound(int port, bool shared)
{
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    const int on = 1;
    int size = ReceiveBufferBytes;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(quint16(port));
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    // Past the system's limit only with the right to override it.
    if (setsockopt(fd, SOL_SOCKET, SO_RCVBUFFORCE, &size, sizeof size) != 0)
        setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    if ((shared && setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on) != 0)
        || bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

QList<int> SnmpTrapSockets::Open(int port, int count)
{
    // A socket that shares nothing binds only a port that nobody holds; the group is
    // bound right after it is closed.
    const int probe = Bound(port, false);
    if (probe < 0)
        return {};
    ::close(probe);
    QList<int> sockets;
    for (int i = 0; i < count; ++i) {
        const int fd = Bound(port, true);
        if (fd < 0) {
            Close(sockets);
            return {};
        }
        sockets.append(fd);
    }
    return sockets;
}

void SnmpTrapSockets::Close(const QList<int>& sockets)
{
    for (const int fd : sockets)
        ::close(fd);
}
