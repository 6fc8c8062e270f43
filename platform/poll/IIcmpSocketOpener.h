#pragma once

// Opens the socket that ICMP echo requests go out on.
class IIcmpSocketOpener
{
public:
    // A non-blocking IPv4 ICMP socket, or -1 with errno set. *withIpHeader tells whether
    // received messages start with their IPv4 header (raw sockets) or not.
    virtual int Open(bool* withIpHeader) = 0;
    virtual ~IIcmpSocketOpener() = default;
};
