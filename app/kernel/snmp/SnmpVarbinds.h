#pragma once

#include "SnmpValue.h"

#include <QList>
#include <QString>

struct snmp_pdu;
struct variable_list;

// Conversions between Net-SNMP's PDUs and our library-free SnmpValue. Callers hold
// SnmpLibrary::Mutex().
class SnmpVarbinds
{
public:
    static QString OidText(const unsigned long* name, size_t length);
    // False for text that is not a dotted numeric OID of 1 to 128 sub-identifiers.
    static bool ParseOid(const QString& text, unsigned long* name, size_t* length);
    static SnmpValue FromVariable(const variable_list* variable);
    static QList<SnmpValue> FromPdu(const snmp_pdu* pdu);
    // Adds one binding; a Null binding carries no value (GET and walks). False when the
    // OID or the value cannot be encoded.
    static bool AddToPdu(snmp_pdu* pdu, const SnmpValue& binding);
    // The sender's IPv4 address as text ("192.0.2.1"), empty when the PDU has none.
    static QString SourceAddress(const snmp_pdu* pdu);
    // The sender's UDP port, 0 when the PDU has none.
    static quint16 SourcePort(const snmp_pdu* pdu);
    // The printable text of a received value.
    static QString ValueText(const SnmpValue& value);
};
