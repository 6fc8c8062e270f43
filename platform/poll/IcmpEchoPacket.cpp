/*
 * Builds ICMP echo requests and recognises echo replies in received bytes. Both directions share
 * Checksum: BuildRequest stores its result in the packet, and ParseReply relies on an intact
 * message, summed with its stored checksum, giving zero.
 */
#include "IcmpEchoPacket.h"

#include <QtEndian>

namespace {

constexpr qsizetype IcmpHeaderSize = 8;
constexpr qsizetype MinIpHeaderSize = 20;
constexpr uchar EchoRequest = 8;
constexpr uchar EchoReply = 0;
constexpr uchar ProtocolIcmp = 1;

} // namespace

quint16 IcmpEchoPacket::Checksum(const uchar* data, qsizetype size)
{
    quint32 sum = 0;
    qsizetype i = 0;
    for (; i + 1 < size; i += 2)
        sum += qFromBigEndian<quint16>(data + i);
    // An odd last byte is the high half of a word padded with zero: 0xAB adds 0xAB00.
    if (i < size)
        sum += quint32(data[i]) << 8;
    // One fold can carry again: 0x2FFFF becomes 0x10001, then 0x0002.
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return quint16(~sum);
}

QByteArray IcmpEchoPacket::BuildRequest(quint16 identifier, quint16 sequence, const QByteArray& payload)
{
    QByteArray packet(IcmpHeaderSize, '\0');
    packet[0] = char(EchoRequest);
    qToBigEndian(identifier, packet.data() + 4);
    qToBigEndian(sequence, packet.data() + 6);
    packet.append(payload);
    // Taken while the checksum field is still zero, as the sum requires.
    const quint16 sum = Checksum(reinterpret_cast<const uchar*>(packet.constData()), packet.size());
    qToBigEndian(sum, packet.data() + 2);
    return packet;
}

bool IcmpEchoPacket::ParseReply(const uchar* data, qsizetype size, bool withIpHeader, Reply* out)
{
    if (!data || size <= 0)
        return false;
    if (withIpHeader) {
        if (size < MinIpHeaderSize || (data[0] >> 4) != 4)
            return false;
        // The low four bits count 32-bit words: 0x45 means 5 * 4 = 20 bytes.
        const qsizetype headerSize = qsizetype(data[0] & 0x0F) * 4;
        const qsizetype totalSize = qFromBigEndian<quint16>(data + 2);
        if (headerSize < MinIpHeaderSize || headerSize > size || data[9] != ProtocolIcmp)
            return false;
        // Fragments other than a whole datagram cannot hold a checkable message.
        const quint16 fragment = qFromBigEndian<quint16>(data + 6);
        // Covers the more-fragments bit and the offset; 0x4000, "don't fragment" alone, passes.
        if ((fragment & 0x3FFF) != 0)
            return false;
        // Bytes after the datagram's end would spoil the checksum.
        if (totalSize >= headerSize && totalSize < size)
            size = totalSize;
        data += headerSize;
        size -= headerSize;
    }
    if (size < IcmpHeaderSize || data[0] != EchoReply || data[1] != 0)
        return false;
    if (Checksum(data, size) != 0)
        return false;
    out->identifier = qFromBigEndian<quint16>(data + 4);
    out->sequence = qFromBigEndian<quint16>(data + 6);
    return true;
}
