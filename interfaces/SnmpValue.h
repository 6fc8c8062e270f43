#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// One SNMP variable binding, independent of the SNMP library.
struct SnmpValue
{
    // ASN.1/BER tags of the value, as the SNMP library reports them.
    enum AsnType : int
    {
        Integer = 0x02,
        Bits = 0x03,
        OctetString = 0x04,
        Null = 0x05,
        ObjectId = 0x06,
        IpAddress = 0x40,
        Counter32 = 0x41,
        Gauge32 = 0x42,
        TimeTicks = 0x43,
        Opaque = 0x44,
        Counter64 = 0x46,
        NoSuchObject = 0x80,
        NoSuchInstance = 0x81,
        EndOfMibView = 0x82
    };

    // Dotted numeric OID without a leading dot.
    QString oid;
    int asnType = Null;
    // Octet string, Opaque and IpAddress values.
    QByteArray bytes;
    // INTEGER values.
    qint64 integer = 0;
    // Counter32, Gauge32, TimeTicks and Counter64 values.
    quint64 unsignedValue = 0;
    // OBJECT IDENTIFIER values, dotted numeric.
    QString oidValue;
};
