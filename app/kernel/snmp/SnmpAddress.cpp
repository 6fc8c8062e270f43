/*
 * Judges an address by its IPv4 value whenever it has one; the IPv6 multicast test serves the
 * rest.
 */
#include "SnmpAddress.h"

#include <QHostAddress>

SnmpAddress::Kind SnmpAddress::Classify(const QHostAddress& address)
{
    if (address.isNull() || address == QHostAddress(QHostAddress::AnyIPv4)
        || address == QHostAddress(QHostAddress::AnyIPv6))
        return Unset;
    // IPv4 also when written as an IPv4-mapped IPv6 address.
    bool isIPv4 = false;
    const quint32 ipv4 = address.toIPv4Address(&isIPv4);
    if (!isIPv4)
        return address.isMulticast() ? NotOneHost : Host;
    if (ipv4 == 0)
        return Unset;
    const bool thisNetwork = ipv4 >> 24 == 0;
    const bool limitedBroadcast = ipv4 == 0xFFFFFFFFu;
    const bool multicast = ipv4 >> 28 == 0xE;
    return thisNetwork || limitedBroadcast || multicast ? NotOneHost : Host;
}
