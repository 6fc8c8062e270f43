#include "IcmpSocketOpener.h"

#include <linux/icmp.h>
#include <netinet/in.h>
#include <sys/socket.h>

int IcmpSocketOpener::Open(bool* withIpHeader)
{
    int socketFd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (socketFd >= 0) {
        *withIpHeader = false;
        return socketFd;
    }
    socketFd = ::socket(AF_INET, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (socketFd >= 0) {
        // A raw socket sees every ICMP message of the host; let only echo replies wake us.
        icmp_filter filter{};
        filter.data = ~(1U << ICMP_ECHOREPLY);
        ::setsockopt(socketFd, SOL_RAW, ICMP_FILTER, &filter, sizeof filter);
        *withIpHeader = true;
        return socketFd;
    }
    return -1;
}
