#pragma once

#include <QList>

// The trap port as a group of UDP sockets (all IPv4 addresses), which the kernel shares
// out by sender: each socket has a receive buffer of its own, so that a burst finds
// several times the room one socket has without any right beyond a normal user's. All
// datagrams of one sender go to the same socket and keep their order.
class SnmpTrapSockets
{
public:
    // The group's sockets, or none when the port cannot be opened or is taken (also by
    // a group of another program of the same user, which would otherwise share it).
    static QList<int> Open(int port, int count);
    static void Close(const QList<int>& sockets);
};
