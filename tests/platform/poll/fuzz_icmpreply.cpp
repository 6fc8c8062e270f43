// Replies arriving on the ICMP socket come from anywhere on the network.
#include "IcmpEchoPacket.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte chooses the socket kind: raw sockets hand over the IPv4 header too.
    const bool withIpHeader = (data[0] & 1) != 0;
    IcmpEchoPacket::Reply reply;
    IcmpEchoPacket::ParseReply(data + 1, qsizetype(size - 1), withIpHeader, &reply);
    return 0;
}
