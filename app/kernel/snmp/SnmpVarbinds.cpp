/*
 * Translates values between the library's variables and SnmpValue in both directions, and reads
 * the sender from a PDU's transport data. On the way in, FromPdu turns each variable into a value
 * through FromVariable; on the way out, AddToPdu checks a value's range and size before the
 * library encodes it. OIDs cross as dotted text, written by OidText and parsed by ParseOid.
 * Nothing is kept between calls.
 */
#include "SnmpVarbinds.h"

#include "NetSnmp.h"
#include "SnmpOctets.h"

#include <QHostAddress>
#include <QStringList>
#include <QtEndian>

#include <arpa/inet.h>

namespace {

// The library unwraps Opaque-wrapped floats and 64-bit numbers into values of their own
// types, which no conversion of ours knows; they are encoded back into the Opaque's
// contents as they came on the wire. Empty when the value cannot be encoded.
QByteArray OpaqueContents(const variable_list* variable)
{
    // The value is a union of pointers, so this one test covers the float, double and 64-bit
    // members read below.
    if (!variable->val.string)
        return {};
    u_char buffer[32];
    size_t room = sizeof buffer;
    u_char* end = nullptr;
    switch (variable->type) {
    case ASN_OPAQUE_FLOAT:
        end = asn_build_float(buffer, &room, ASN_OPAQUE_FLOAT, variable->val.floatVal, sizeof(float));
        break;
    case ASN_OPAQUE_DOUBLE:
        end = asn_build_double(buffer, &room, ASN_OPAQUE_DOUBLE, variable->val.doubleVal, sizeof(double));
        break;
    case ASN_OPAQUE_COUNTER64:
    case ASN_OPAQUE_U64:
        end = asn_build_unsigned_int64(buffer, &room, variable->type, variable->val.counter64, sizeof(counter64));
        break;
    case ASN_OPAQUE_I64:
        end = asn_build_signed_int64(buffer, &room, ASN_OPAQUE_I64, variable->val.counter64, sizeof(counter64));
        break;
    default:
        return {};
    }
    // What was built is a whole Opaque: its tag, a one-byte length, then the contents.
    const auto built = end ? end - buffer : 0;
    // A float, for example, builds 9 bytes with a length byte of 7, and those 7 are returned. A
    // failed build leaves no end pointer and counts as 0 bytes.
    if (built < 2 || buffer[0] != ASN_OPAQUE || buffer[1] != built - 2)
        return {};
    return QByteArray(reinterpret_cast<const char*>(buffer + 2), int(built - 2));
}

// The sender's address: the UDP transport keeps it in an address pair, the UDP/IPv6 one as
// a bare sockaddr_in6; either starts with it. Null when the data holds no whole address.
const sockaddr* Source(const snmp_pdu* pdu)
{
    // The family may be read only once a plain sockaddr is known to fit; the switch then asks for
    // the full size of that family, since a sockaddr_in6 is longer than a sockaddr.
    if (!pdu || !pdu->transport_data || pdu->transport_data_length < int(sizeof(sockaddr)))
        return nullptr;
    const auto* address = static_cast<const sockaddr*>(pdu->transport_data);
    switch (address->sa_family) {
    case AF_INET:
        return pdu->transport_data_length >= int(sizeof(sockaddr_in)) ? address : nullptr;
    case AF_INET6:
        return pdu->transport_data_length >= int(sizeof(sockaddr_in6)) ? address : nullptr;
    default:
        return nullptr;
    }
}

} // namespace

QString SnmpVarbinds::OidText(const unsigned long* name, size_t length)
{
    // Every value of a walk passes here: digits are written in place, not through
    // a string per sub-identifier.
    QString text(qsizetype(length) * 21, Qt::Uninitialized);
    // The room is for the worst case: 20 digits for the largest 64-bit number and one dot for each
    // sub-identifier.
    QChar* out = text.data();
    QChar* const start = out;
    for (size_t i = 0; i < length; ++i) {
        if (i > 0)
            *out++ = QLatin1Char('.');
        char digits[20];
        int count = 0;
        unsigned long value = name[i];
        // Digits come out lowest first, so 160 is stored as 0, 6, 1 and copied backwards. The loop
        // runs at least once, which makes a zero sub-identifier "0" rather than nothing.
        do {
            digits[count++] = char('0' + value % 10);
            value /= 10;
        } while (value != 0);
        while (count > 0)
            *out++ = QLatin1Char(digits[--count]);
    }
    // Cuts off the room not used: "1.3.6" keeps 5 of 63 characters.
    text.truncate(out - start);
    return text;
}

// The caller's array must have room for MAX_OID_LEN entries. On failure it may be partly written,
// but the length is left as it was.
bool SnmpVarbinds::ParseOid(const QString& text, unsigned long* name, size_t* length)
{
    QString trimmed = text.trimmed();
    // One leading dot is accepted, so ".1.3" equals "1.3"; "..1" still fails, on its empty first
    // part.
    if (trimmed.startsWith(QLatin1Char('.')))
        trimmed.remove(0, 1);
    const QStringList parts = trimmed.split(QLatin1Char('.'));
    if (parts.isEmpty() || parts.size() > MAX_OID_LEN)
        return false;
    size_t count = 0;
    for (const QString& part : parts) {
        bool ok = false;
        const qulonglong value = part.toULongLong(&ok);
        // A sub-identifier has 32 bits: 4294967295 passes, 4294967296 does not. Empty text ends
        // here too, as a single empty part.
        if (!ok || part.isEmpty() || value > 0xFFFFFFFFull)
            return false;
        name[count++] = static_cast<unsigned long>(value);
    }
    *length = count;
    return true;
}

SnmpValue SnmpVarbinds::FromVariable(const variable_list* variable)
{
    SnmpValue value;
    value.oid = OidText(variable->name, variable->name_length);
    // The library's tag is taken over untranslated, and AddToPdu passes it back the same way, so
    // SnmpValue's type constants must stay equal to the library's.
    value.asnType = variable->type;
    switch (variable->type) {
    case ASN_INTEGER:
        value.integer = variable->val.integer ? *variable->val.integer : 0;
        break;
    case ASN_COUNTER:
    case ASN_GAUGE:
    case ASN_TIMETICKS:
    case ASN_UINTEGER:
        // The library hands unsigned numbers over as a signed long; the cast keeps the low 32
        // bits, so that a stored -1 reads as 4294967295.
        value.unsignedValue = variable->val.integer ? static_cast<quint32>(*variable->val.integer) : 0;
        break;
    case ASN_COUNTER64:
        // The halves are joined by shifting: high 1 and low 5 give 4294967301.
        if (variable->val.counter64)
            value.unsignedValue = (quint64(variable->val.counter64->high) << 32) | variable->val.counter64->low;
        break;
    case ASN_OBJECT_ID:
        // The length is in bytes, while OidText counts sub-identifiers.
        if (variable->val.objid)
            value.oidValue = OidText(variable->val.objid, variable->val_len / sizeof(oid));
        break;
    case ASN_OCTET_STR:
    case ASN_IPADDRESS:
    case ASN_OPAQUE:
    case ASN_BIT_STR:
        if (variable->val.string)
            value.bytes = QByteArray(reinterpret_cast<const char*>(variable->val.string), int(variable->val_len));
        break;
    case ASN_OPAQUE_FLOAT:
    case ASN_OPAQUE_DOUBLE:
    case ASN_OPAQUE_COUNTER64:
    case ASN_OPAQUE_U64:
    case ASN_OPAQUE_I64:
        value.bytes = OpaqueContents(variable);
        // If encoding failed, the library's own type stays, with no bytes, and ValueText gives
        // empty text for it.
        if (!value.bytes.isEmpty())
            value.asnType = SnmpValue::Opaque;
        break;
    // Types without a value, such as the noSuchObject exception, still reach the caller by their
    // type.
    default:
        break;
    }
    return value;
}

QList<SnmpValue> SnmpVarbinds::FromPdu(const snmp_pdu* pdu)
{
    QList<SnmpValue> values;
    for (const variable_list* v = pdu ? pdu->variables : nullptr; v; v = v->next_variable)
        values.append(FromVariable(v));
    return values;
}

// The library copies name and value into the PDU, so local variables are enough. Bindings added
// before a failure stay in the PDU, which remains the caller's to free.
bool SnmpVarbinds::AddToPdu(snmp_pdu* pdu, const SnmpValue& binding)
{
    oid name[MAX_OID_LEN];
    size_t length = 0;
    if (!ParseOid(binding.oid, name, &length))
        return false;
    switch (binding.asnType) {
    case SnmpValue::Null:
        return snmp_add_null_var(pdu, name, length) != nullptr;
    case SnmpValue::Integer: {
        // A number beyond 32 bits is refused here rather than cut short on the wire.
        if (binding.integer < INT32_MIN || binding.integer > INT32_MAX)
            return false;
        const long number = long(binding.integer);
        return snmp_pdu_add_variable(pdu, name, length, ASN_INTEGER, &number, sizeof number) != nullptr;
    }
    case SnmpValue::Counter32:
    case SnmpValue::Gauge32:
    case SnmpValue::TimeTicks: {
        if (binding.unsignedValue > 0xFFFFFFFFull)
            return false;
        const unsigned long number = static_cast<unsigned long>(binding.unsignedValue);
        return snmp_pdu_add_variable(pdu, name, length, u_char(binding.asnType), &number, sizeof number) != nullptr;
    }
    case SnmpValue::Counter64: {
        counter64 number;
        // The reverse of the joining in FromVariable: 4294967301 becomes high 1 and low 5.
        number.high = static_cast<u_long>(binding.unsignedValue >> 32);
        number.low = static_cast<u_long>(binding.unsignedValue & 0xFFFFFFFFull);
        return snmp_pdu_add_variable(pdu, name, length, ASN_COUNTER64, &number, sizeof number) != nullptr;
    }
    case SnmpValue::ObjectId: {
        oid value[MAX_OID_LEN];
        size_t valueLength = 0;
        if (!ParseOid(binding.oidValue, value, &valueLength))
            return false;
        return snmp_pdu_add_variable(pdu, name, length, ASN_OBJECT_ID, value, valueLength * sizeof(oid)) != nullptr;
    }
    case SnmpValue::IpAddress:
        if (binding.bytes.size() != 4)
            return false;
        [[fallthrough]];
    case SnmpValue::OctetString:
    case SnmpValue::Opaque:
    case SnmpValue::Bits:
        // BITS travel as an OCTET STRING in SNMP; the other types keep their own tag.
        return snmp_pdu_add_variable(pdu, name, length,
                                     u_char(binding.asnType == SnmpValue::Bits ? ASN_OCTET_STR : binding.asnType),
                                     binding.bytes.constData(), size_t(binding.bytes.size()))
               != nullptr;
    default:
        return false;
    }
}

QString SnmpVarbinds::SourceAddress(const snmp_pdu* pdu)
{
    const sockaddr* address = Source(pdu);
    return address ? QHostAddress(address).toString() : QString();
}

quint16 SnmpVarbinds::SourcePort(const snmp_pdu* pdu)
{
    const sockaddr* address = Source(pdu);
    if (!address)
        return 0;
    // Source lets only two families through, so whatever is not IPv4 is IPv6. The port is stored
    // in network byte order.
    return ntohs(address->sa_family == AF_INET ? reinterpret_cast<const sockaddr_in*>(address)->sin_port
                                               : reinterpret_cast<const sockaddr_in6*>(address)->sin6_port);
}

QString SnmpVarbinds::ValueText(const SnmpValue& value)
{
    switch (value.asnType) {
    case SnmpValue::Integer:
        return QString::number(value.integer);
    case SnmpValue::Counter32:
    case SnmpValue::Gauge32:
    case SnmpValue::TimeTicks:
    case SnmpValue::Counter64:
        return QString::number(value.unsignedValue);
    case SnmpValue::ObjectId:
        return value.oidValue;
    case SnmpValue::IpAddress:
        return value.bytes.size() == 4 ? QHostAddress(qFromBigEndian<quint32>(value.bytes.constData())).toString()
                                       : QString();
    case SnmpValue::OctetString:
        return SnmpOctets::ToDisplay(value.bytes);
    case SnmpValue::Opaque:
    case SnmpValue::Bits:
        return SnmpOctets::HexForm(value.bytes);
    default:
        return QString();
    }
}
