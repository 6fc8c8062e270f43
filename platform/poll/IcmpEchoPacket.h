#pragma once

#include <QByteArray>
#include <QtGlobal>

// ICMP echo messages for IPv4: the request we send and the reply we accept.
class IcmpEchoPacket
{
public:
    struct Reply
    {
        quint16 identifier = 0;
        quint16 sequence = 0;
    };

    // An echo request with its checksum filled in.
    static QByteArray BuildRequest(quint16 identifier, quint16 sequence, const QByteArray& payload);

    // True when the bytes hold an intact echo reply. Raw sockets hand over the IPv4 header
    // in front of the ICMP message (withIpHeader); datagram ICMP sockets do not.
    static bool ParseReply(const uchar* data, qsizetype size, bool withIpHeader, Reply* out);

    // The Internet checksum (one's complement of the one's complement sum).
    static quint16 Checksum(const uchar* data, qsizetype size);
};
