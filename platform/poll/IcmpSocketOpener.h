#pragma once

#include "IIcmpSocketOpener.h"

// The system's ICMP sockets: an unprivileged datagram socket where net.ipv4.ping_group_range
// admits our group, else a raw socket (root or CAP_NET_RAW).
class IcmpSocketOpener : public IIcmpSocketOpener
{
public:
    int Open(bool* withIpHeader) override;
};
