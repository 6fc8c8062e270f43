// Values as the SNMP library decodes them, turned into the service's own bindings.
#include "NetSnmp.h"
#include "SnmpVarbinds.h"

#include <QtTest>

class TestSnmpVarbinds : public QObject
{
    Q_OBJECT
private slots:
    void opaqueWrapped_data();
    void opaqueWrapped();
};

void TestSnmpVarbinds::opaqueWrapped_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QByteArray>("opaque");
    const auto bytesOf = [](const auto& value) {
        return QByteArray(reinterpret_cast<const char*>(&value), int(sizeof value));
    };
    const auto counter = [](quint64 value) {
        counter64 c{};
        c.high = u_long(value >> 32);
        c.low = u_long(value & 0xFFFFFFFFu);
        return c;
    };
    // clang-format off
    QTest::newRow("float") << int(ASN_OPAQUE_FLOAT) << bytesOf(1.5f) << QByteArray::fromHex("9f78043fc00000");
    QTest::newRow("double") << int(ASN_OPAQUE_DOUBLE) << bytesOf(1.5) << QByteArray::fromHex("9f79083ff8000000000000");
    QTest::newRow("counter64") << int(ASN_OPAQUE_COUNTER64) << bytesOf(counter(0x100000000ull)) << QByteArray::fromHex("9f76050100000000");
    QTest::newRow("counter64 zero") << int(ASN_OPAQUE_COUNTER64) << bytesOf(counter(0)) << QByteArray::fromHex("9f760100");
    QTest::newRow("unsigned64 top bit") << int(ASN_OPAQUE_U64) << bytesOf(counter(~0ull)) << QByteArray::fromHex("9f7b0900ffffffffffffffff");
    QTest::newRow("integer64 negative") << int(ASN_OPAQUE_I64) << bytesOf(counter(quint64(-2))) << QByteArray::fromHex("9f7a01fe");
    // clang-format on
}

// The library unwraps Opaque floats and 64-bit numbers; the service keeps them as the
// Opaque that came on the wire, which the value conversion shows in hex form.
void TestSnmpVarbinds::opaqueWrapped()
{
    QFETCH(int, type);
    QFETCH(QByteArray, value);
    QFETCH(QByteArray, opaque);
    netsnmp_variable_list variable{};
    const oid name[] = {1, 3, 6, 1, 4, 1, 2021, 10, 1, 6, 1};
    QVERIFY(snmp_set_var_objid(&variable, name, OID_LENGTH(name)) == 0);
    // As the library's PDU parser leaves a decoded value: in the variable's own buffer.
    variable.type = u_char(type);
    memcpy(variable.buf, value.constData(), size_t(value.size()));
    variable.val.string = variable.buf;
    variable.val_len = size_t(value.size());
    const SnmpValue binding = SnmpVarbinds::FromVariable(&variable);
    snmp_free_var_internals(&variable);
    QCOMPARE(binding.oid, QStringLiteral("1.3.6.1.4.1.2021.10.1.6.1"));
    QCOMPARE(binding.asnType, int(SnmpValue::Opaque));
    QCOMPARE(binding.bytes.toHex(), opaque.toHex());
}

QTEST_MAIN(TestSnmpVarbinds)
#include "tst_snmpvarbinds.moc"
