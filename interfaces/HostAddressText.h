#pragma once

#include <QHostAddress>
#include <QString>

// Addresses read from files and typed by the operator. QHostAddress takes any text after
// "%" as an IPv6 scope, and that text travels with the address into command lines and
// URLs ("fe80::1%eth0@192.0.2.1" is a user and a host to ssh): a scope must be an
// interface name or number.
class HostAddressText
{
public:
    // An IPv4 or IPv6 address; a scope only on IPv6 and only of interface-name characters.
    static bool Parse(const QString& text, QHostAddress* address);
    // Four decimal groups as an input mask gives them, leading zeros kept ("192.168.000.010"
    // is 192.168.0.10, never octal).
    static bool ParseDottedQuad(const QString& text, QHostAddress* address);
    // 1 to 15 of A-Z, a-z, 0-9, "_", "." and "-": what an interface name or number can be.
    static bool IsScopeId(const QString& scope);
};
