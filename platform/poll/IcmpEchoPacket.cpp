#include "IcmpEchoPacket.h"

namespace {

constexpr qsizetype IcmpHeaderSize = 8;
constexpr qsizetype MinIpHeaderSize = 20;
constexpr uchar EchoRequest = 8;
constexpr uchar EchoReply = 0;
constexpr uchar ProtocolIcmp = 1;

quint16 ReadBigEndian16(const uchar* data)
{
    return quint16((data[0] << 8) | data[1]);
}

} // namespace

quint16 IcmpEchoPacket::Checksum(const uchar* data, qsizetype size)
{
    quint32 sum = 0;
    qsizetype i = 0;
    for (; i + 1 < size; i += 2)
        sum += ReadBigEndian16(data + i);
    if (i < size)
        sum += quint32(data[i]) << 8;
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return quint16(~sum);
}

QByteArray IcmpEchoPacket::BuildRequest(quint16 identifier, quint16 sequence, const QByteArray& payload)
{
    QByteArray packet(IcmpHeaderSize, '\0');
    packet[0] = char(EchoRequest);
    packet[4] = char(identifier >> 8);
    packet[5] = char(identifier & 0xFF);
    packet[6] = char(sequence >> 8);
    packet[7] = char(sequence & 0xFF);
    packet.append(payload);
    const quint16 sum = Checksum(reinterpret_cast<const uchar*>(packet.constData()), packet.size());
    packet[2] = char(sum >> 8);
    packet[3] = char(sum & 0xFF);
    return packet;
}

bool IcmpEchoPacket::ParseReply(const uchar* data, qsizetype size, bool withIpHeader, Reply* out)
{
    if (!data || size <= 0)
        return false;
    if (withIpHeader) {
        if (size < MinIpHeaderSize || (data[0] >> 4) != 4)
            return false;
        const qsizetype headerSize = qsizetype(data[0] & 0x0F) * 4;
        const qsizetype totalSize = ReadBigEndian16(data + 2);
        if (headerSize < MinIpHeaderSize || headerSize > size || data[9] != ProtocolIcmp)
            return false;
        // Fragments other than a whole datagram cannot hold a checkable message.
        const quint16 fragment = ReadBigEndian16(data + 6);
        if ((fragment & 0x3FFF) != 0)
            return false;
        if (totalSize >= headerSize && totalSize < size)
            size = totalSize;
        data += headerSize;
        size -= headerSize;
    }
    if (size < IcmpHeaderSize || data[0] != EchoReply || data[1] != 0)
        return false;
    if (Checksum(data, size) != 0)
        return false;
    out->identifier = ReadBigEndian16(data + 4);
    out->sequence = ReadBigEndian16(data + 6);
    return true;
}
