// Values as the SNMP library decodes them, turned into the service's own bindings.
#include "NetSnmp.h"
#include "SnmpOctets.h"
#include "SnmpVarbinds.h"

#include <QtTest>

#include <arpa/inet.h>

class TestSnmpVarbinds : public QObject
{
    Q_OBJECT
private slots:
    void opaqueWrapped_data();
    void opaqueWrapped();
    void oidText_data();
    void oidText();
    void octetsShown_data();
    void octetsShown();
    void replySource_data();
    void replySource();
};

void TestSnmpVarbinds::oidText_data()
{
    QTest::addColumn<QList<quint64>>("name");
    QTest::addColumn<QString>("text");
    // clang-format off
    QTest::newRow("empty") << QList<quint64>{} << QString();
    QTest::newRow("zeros") << QList<quint64>{0, 0} << QStringLiteral("0.0");
    QTest::newRow("sysDescr.0") << QList<quint64>{1, 3, 6, 1, 2, 1, 1, 1, 0} << QStringLiteral("1.3.6.1.2.1.1.1.0");
    QTest::newRow("largest sub-identifier") << QList<quint64>{1, 3, 4294967295ull} << QStringLiteral("1.3.4294967295");
    QTest::newRow("64-bit value") << QList<quint64>{2, 18446744073709551615ull} << QStringLiteral("2.18446744073709551615");
    // clang-format on
}

void TestSnmpVarbinds::oidText()
{
    QFETCH(QList<quint64>, name);
    QFETCH(QString, text);
    std::vector<unsigned long> parts(name.cbegin(), name.cend());
    QCOMPARE(SnmpVarbinds::OidText(parts.data(), parts.size()), text);
}

void TestSnmpVarbinds::octetsShown_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");
    // clang-format off
    QTest::newRow("ASCII") << QByteArray("row 17") << QStringLiteral("row 17");
    QTest::newRow("code page 1251") << QByteArray("\xcf\xee\xf0\xf2 1") << QStringLiteral("Порт 1");
    QTest::newRow("zero padding") << QByteArray("eth0\0\0", 6) << QStringLiteral("eth0");
    QTest::newRow("binary") << QByteArray("\x01\x02", 2) << QStringLiteral("01 02");
    // UTF-8 beyond ASCII is UTF-8 text; CP1251 letters are lead bytes without continuation
    // bytes, so CP1251 text is never taken for UTF-8.
    QTest::newRow("UTF-8 Russian") << QStringLiteral("Иван Петров").toUtf8() << QStringLiteral("Иван Петров");
    QTest::newRow("UTF-8 with zero padding") << QStringLiteral("Порт").toUtf8() + QByteArray(2, '\0') << QStringLiteral("Порт");
    QTest::newRow("code page 1251 Russian") << QByteArray("\xc8\xe2\xe0\xed \xcf\xe5\xf2\xf0\xee\xe2")
                                            << QStringLiteral("Иван Петров");
    QTest::newRow("UTF-8 with a control character") << QByteArray("\xd0\x98\x01", 3) << QStringLiteral("D0 98 01");
    QTest::newRow("cut UTF-8") << QByteArray("\xd0\x98\xd0", 3) << QStringLiteral("D0 98 D0");
    // A character the display limit cuts in two is left out whole.
    QTest::newRow("UTF-8 past the limit") << QByteArray("x") + QString(600, QChar(0x0416)).toUtf8()
                                          << QStringLiteral("x") + QString(511, QChar(0x0416));
    // clang-format on
}

// UTF-8 beyond ASCII reads as UTF-8, other text in the 8-bit code page (ASCII included);
// anything else in hex.
void TestSnmpVarbinds::octetsShown()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    QCOMPARE(SnmpOctets::ToDisplay(bytes), shown);
}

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
void TestSnmpVarbinds::replySource_data()
{
    QTest::addColumn<QString>("address");
    // How the transport keeps the sender: in an address pair (UDP) or bare (UDP/IPv6).
    QTest::addColumn<bool>("inPair");
    // Bytes the transport's data lacks.
    QTest::addColumn<int>("cut");
    QTest::addColumn<QString>("expectedAddress");
    QTest::addColumn<int>("expectedPort");
    const QString v4 = QStringLiteral("192.0.2.7");
    const QString v6 = QStringLiteral("2001:db8::7");
    QTest::newRow("IPv4 in a pair") << v4 << true << 0 << v4 << 1161;
    QTest::newRow("IPv6 in a pair") << v6 << true << 0 << v6 << 1161;
    QTest::newRow("bare IPv6") << v6 << false << 0 << v6 << 1161;
    QTest::newRow("bare IPv4") << v4 << false << 0 << v4 << 1161;
    QTest::newRow("IPv6 cut short") << v6 << false << 1 << QString() << 0;
    QTest::newRow("IPv4 cut short") << v4 << false << 1 << QString() << 0;
}

void TestSnmpVarbinds::replySource()
{
    QFETCH(QString, address);
    QFETCH(bool, inPair);
    QFETCH(int, cut);
    QFETCH(QString, expectedAddress);
    QFETCH(int, expectedPort);
    netsnmp_indexed_addr_pair pair{};
    const QByteArray text = address.toLatin1();
    const bool ipv6 = address.contains(QLatin1Char(':'));
    if (ipv6) {
        pair.remote_addr.sin6.sin6_family = AF_INET6;
        pair.remote_addr.sin6.sin6_port = htons(1161);
        QCOMPARE(inet_pton(AF_INET6, text.constData(), &pair.remote_addr.sin6.sin6_addr), 1);
    } else {
        pair.remote_addr.sin.sin_family = AF_INET;
        pair.remote_addr.sin.sin_port = htons(1161);
        QCOMPARE(inet_pton(AF_INET, text.constData(), &pair.remote_addr.sin.sin_addr), 1);
    }
    const size_t bare = ipv6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in);
    snmp_pdu pdu{};
    pdu.transport_data = &pair;
    pdu.transport_data_length = int(inPair ? sizeof pair : bare) - cut;
    QCOMPARE(SnmpVarbinds::SourceAddress(&pdu), expectedAddress);
    QCOMPARE(int(SnmpVarbinds::SourcePort(&pdu)), expectedPort);
}

#include "tst_snmpvarbinds.moc"
