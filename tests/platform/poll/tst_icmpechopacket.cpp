/*
 * Checks the building and parsing of ICMP echo messages on bytes in memory, with no socket. One
 * test takes a built request apart; the other feeds ParseReply a table of messages, most derived
 * from a single valid reply, with or without an IPv4 header in front. The helpers make that reply
 * and the header, whose fields can be set wrong on purpose.
 */
#include "IcmpEchoPacket.h"

#include <QtTest>

namespace {

// An IPv4 header of `headerWords` 32-bit words carrying `payload` as protocol `protocol`.
QByteArray Ipv4(const QByteArray& payload, int headerWords = 5, int protocol = 1, quint16 fragment = 0,
                int extraTotal = 0)
{
    QByteArray header(headerWords * 4, '\0');
    // Version 4 in the high half, the length in words in the low half: 0x45 for the usual 20
    // bytes.
    header[0] = char(0x40 | headerWords);
    // A 16-byte reply behind 20 bytes gives 36; extraTotal makes the field disagree with the bytes
    // really present.
    const int total = int(header.size() + payload.size()) + extraTotal;
    header[2] = char(total >> 8);
    header[3] = char(total & 0xFF);
    header[6] = char(fragment >> 8);
    header[7] = char(fragment & 0xFF);
    header[8] = 64;
    header[9] = char(protocol);
    return header + payload;
}

// The request turned into the reply a host sends back: type 0, checksum fixed up.
QByteArray AsReply(QByteArray request)
{
    request[0] = 0;
    // The checksum is computed over a message whose own checksum field is zero, so the request's
    // old value must go first.
    request[2] = 0;
    request[3] = 0;
    const quint16 sum = IcmpEchoPacket::Checksum(reinterpret_cast<const uchar*>(request.constData()), request.size());
    request[2] = char(sum >> 8);
    request[3] = char(sum & 0xFF);
    return request;
}

} // namespace

class TestIcmpEchoPacket : public QObject
{
    Q_OBJECT
private slots:
    void request();
    void parse_data();
    void parse();
};

void TestIcmpEchoPacket::request()
{
    const QByteArray packet = IcmpEchoPacket::BuildRequest(0xBEEF, 0x0102, QByteArrayLiteral("abc"));
    // 8 bytes of header and 3 of payload.
    QCOMPARE(packet.size(), 11);
    QCOMPARE(quint8(packet[0]), quint8(8));
    QCOMPARE(quint8(packet[1]), quint8(0));
    QCOMPARE(packet.mid(4, 4), QByteArray::fromHex("beef0102"));
    QCOMPARE(packet.mid(8), QByteArrayLiteral("abc"));
    // An intact message sums to zero, odd length included.
    QCOMPARE(IcmpEchoPacket::Checksum(reinterpret_cast<const uchar*>(packet.constData()), packet.size()), quint16(0));
}

void TestIcmpEchoPacket::parse_data()
{
    // clang-format off
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("withIpHeader");
    QTest::addColumn<bool>("accepted");

    const QByteArray reply = AsReply(IcmpEchoPacket::BuildRequest(0x1234, 7, QByteArrayLiteral("payload!")));
    QByteArray corrupted = reply;
    // Byte 9 is the second payload byte, the 'a' of "payload!"; the checksum still belongs to the
    // old text.
    corrupted[9] = 'X';
    QByteArray nonZeroCode = reply;
    nonZeroCode[1] = 1;

    QTest::newRow("datagram reply") << reply << false << true;
    QTest::newRow("raw reply") << Ipv4(reply) << true << true;
    // Six words move the ICMP message to byte 24, so a parser that assumed 20 would fail here.
    QTest::newRow("raw reply with options") << Ipv4(reply, 6) << true << true;
    // The total length still says 36 of the 40 bytes; summing the padding too would spoil the
    // checksum.
    QTest::newRow("padding after the datagram") << Ipv4(reply) + QByteArray(4, '\xAA') << true << true;
    QTest::newRow("echo request") << IcmpEchoPacket::BuildRequest(0x1234, 7, QByteArrayLiteral("payload!")) << false
                                  << false;
    QTest::newRow("bad checksum") << corrupted << false << false;
    QTest::newRow("code not zero") << nonZeroCode << false << false;
    QTest::newRow("header only, no identifier") << reply.left(4) << false << false;
    QTest::newRow("empty") << QByteArray() << false << false;
    QTest::newRow("raw without ICMP") << reply.left(20) << true << false;
    // The high half of the first byte says version 6.
    QTest::newRow("not IPv4") << QByteArray(28, '\x60') << true << false;
    // The header claims 60 bytes and only 40 are there.
    QTest::newRow("header length beyond the data") << Ipv4(reply, 15).left(40) << true << false;
    // Four words make 16 bytes, less than the 20 that an IPv4 header needs.
    QTest::newRow("header length below minimum") << [&] { QByteArray b = Ipv4(reply); b[0] = 0x44; return b; }()
                                                 << true << false;
    QTest::newRow("other protocol") << Ipv4(reply, 5, 17) << true << false;
    // 0x2000 is the "more fragments" flag with offset zero.
    QTest::newRow("fragment") << Ipv4(reply, 5, 1, 0x2000) << true << false;
    // The field says 32 where 36 bytes are present, which leaves 12 of the message's 16 bytes.
    QTest::newRow("total length cuts the message") << Ipv4(reply, 5, 1, 0, -4) << true << false;
    // The first byte is then the ICMP type, 0, which does not carry version 4.
    QTest::newRow("datagram given as raw") << reply << true << false;
    // clang-format on
}

void TestIcmpEchoPacket::parse()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, withIpHeader);
    QFETCH(bool, accepted);
    IcmpEchoPacket::Reply reply;
    QCOMPARE(IcmpEchoPacket::ParseReply(reinterpret_cast<const uchar*>(bytes.constData()), bytes.size(), withIpHeader,
                                        &reply),
             accepted);
    // After a refusal the fields of the reply are not looked at.
    if (accepted) {
        QCOMPARE(reply.identifier, quint16(0x1234));
        QCOMPARE(reply.sequence, quint16(7));
    }
}

QTEST_GUILESS_MAIN(TestIcmpEchoPacket)
#include "tst_icmpechopacket.moc"
