#pragma once

#include <QByteArray>

// Encoded SNMP messages for the benchmarks' senders.
namespace TrapPackets {

// An SNMPv1 Trap-PDU linkDown of enterprise 1.3.6.1.4.1.32473 with one binding,
// ifIndex.<ifIndex> = ifIndex (1..127).
QByteArray LinkDown(const QByteArray& community, int ifIndex = 1);

} // namespace TrapPackets
