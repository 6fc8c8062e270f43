/*
 * Builds a BER message from the inside out: each Tlv call puts a tag and a length before finished
 * content, so inner parts are complete before an outer length is written.
 */
#include "TrapPackets.h"

#include <initializer_list>

namespace {

QByteArray Tlv(quint8 tag, const QByteArray& content)
{
    QByteArray out;
    out.append(char(tag));
    // A length below 128 takes one byte; 300 becomes 82 01 2C, and two length bytes reach no
    // further than 65535.
    if (content.size() < 128) {
        out.append(char(content.size()));
    } else {
        out.append(char(0x82));
        out.append(char(content.size() >> 8));
        out.append(char(content.size() & 0xFF));
    }
    return out + content;
}

QByteArray Oid(std::initializer_list<int> parts)
{
    QByteArray body;
    auto it = parts.begin();
    body.append(char(it[0] * 40 + it[1]));
    for (it += 2; it != parts.end(); ++it) {
        // Base 128, most significant digit first, each but the last with its high bit set.
        QByteArray digits(1, char(*it & 0x7F));
        // 32473 splits into the digits 1, 125 and 89, written 81 FD 59.
        for (int value = *it >> 7; value > 0; value >>= 7)
            digits.prepend(char(0x80 | (value & 0x7F)));
        body.append(digits);
    }
    return Tlv(0x06, body);
}

} // namespace

namespace TrapPackets {

QByteArray LinkDown(const QByteArray& community, int ifIndex)
{
    const QByteArray binding =
        Tlv(0x30, Oid({1, 3, 6, 1, 2, 1, 2, 2, 1, 1, ifIndex}) + Tlv(0x02, QByteArray(1, char(ifIndex))));
    // The explicit length 4 keeps the address's zero bytes, which would otherwise end the string.
    const QByteArray pdu = Oid({1, 3, 6, 1, 4, 1, 32473}) + Tlv(0x40, QByteArray("\x7f\x00\x00\x01", 4))
                           + Tlv(0x02, QByteArray(1, 2)) + Tlv(0x02, QByteArray(1, 0)) + Tlv(0x43, QByteArray(1, 1))
                           + Tlv(0x30, binding);
    return Tlv(0x30, Tlv(0x02, QByteArray(1, 0)) + Tlv(0x04, community) + Tlv(0xA4, pdu));
}

} // namespace TrapPackets
