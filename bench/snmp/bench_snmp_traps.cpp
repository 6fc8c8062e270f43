// Fires SNMPv1 traps at the SNMP service's listener as fast as one socket can send them
// and counts what arrives at the Trap signal and, through the real event dispatch with
// every notification off, at a recording log entry point.
#include "CEventsModel.h"
#include "CSMIData.h"
#include "CSnmp.h"
#include "FakeItemsContainer.h"
#include "FakeKernel.h"
#include "IEventSink.h"
#include "SnmpAgent.h"
#include "SnmpTestServices.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QUdpSocket>

#include <atomic>
#include <cstdio>

namespace {

QByteArray Tlv(quint8 tag, const QByteArray& content)
{
    QByteArray out;
    out.append(char(tag));
    if (content.size() < 128) {
        out.append(char(content.size()));
    } else {
        out.append(char(0x82));
        out.append(char(content.size() >> 8));
        out.append(char(content.size() & 0xFF));
    }
    return out + content;
}

QByteArray Oid(std::initializer_list<int> parts)
{
    QByteArray body;
    auto it = parts.begin();
    body.append(char(it[0] * 40 + it[1]));
    for (it += 2; it != parts.end(); ++it) {
        const int value = *it;
        if (value >= 128)
            body.append(char(0x80 | (value >> 7)));
        body.append(char(value & 0x7F));
    }
    return Tlv(0x06, body);
}

// An SNMPv1 Trap-PDU: linkDown from 127.0.0.1 with one binding (ifIndex.1 = 1).
QByteArray LinkDownTrap(const QByteArray& community)
{
    const QByteArray binding = Tlv(0x30, Oid({1, 3, 6, 1, 2, 1, 2, 2, 1, 1, 1}) + Tlv(0x02, QByteArray(1, 1)));
    const QByteArray pdu = Oid({1, 3, 6, 1, 4, 1, 32473}) + Tlv(0x40, QByteArray("\x7f\x00\x00\x01", 4))
                           + Tlv(0x02, QByteArray(1, 2)) + Tlv(0x02, QByteArray(1, 0)) + Tlv(0x43, QByteArray(1, 1))
                           + Tlv(0x30, binding);
    return Tlv(0x30, Tlv(0x02, QByteArray(1, 0)) + Tlv(0x04, community) + Tlv(0xA4, pdu));
}

// Raised events go to the events model, as the kernel does.
class DispatchingKernel : public FakeKernel
{
public:
    CEventsModel* model = nullptr;
    void RaiseEvent(QString id, QList<QVariant> parameters, quint64 uid, QHostAddress address, bool) override
    {
        model->ProcessEvent(id, parameters, uid, address);
    }
};

class CountingSink : public IEventSink
{
public:
    std::atomic_int logged{0};
    void LogEvent(const EventTypeProperties*, QList<QVariant>, ApparatUID, QHostAddress) override { ++logged; }
    SyslogParams GetSyslogParams() override { return {}; }
};

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? QByteArray(argv[1]).toInt() : 20000;

    FakeSettings settings;
    settings.trapPort = SnmpAgent::FreeUdpPort();
    CSMIData smi;
    FakeItemsContainer items;
    DispatchingKernel kernel;
    kernel.settings = &settings;
    kernel.smiData = &smi;
    kernel.itemsContainer = &items;
    CountingSink sink;
    CEventsModel model(&kernel, &sink);
    kernel.model = &model;
    kernel.eventTypes = &model;
    ItemParams device;
    device.uid = 1;
    device.address = QHostAddress(QStringLiteral("127.0.0.1"));
    device.catchTraps = true;
    device.trapCommunity = QStringLiteral("traps");
    items.AddDevice(device);
    CSnmp snmp;
    snmp.Init(&kernel);

    std::atomic_int trapSignals{0};
    QObject::connect(
        &snmp, &ISNMP::Trap, &snmp, [&](quint64, QString) { ++trapSignals; }, Qt::DirectConnection);

    const QByteArray packet = LinkDownTrap("traps");
    QUdpSocket sender;
    QElapsedTimer timer;
    timer.start();
    int sent = 0;
    for (int i = 0; i < count; ++i)
        sent += sender.writeDatagram(packet, QHostAddress::LocalHost, quint16(settings.trapPort)) == packet.size();
    const qint64 sendNs = timer.nsecsElapsed();

    // Wait until nothing has arrived for half a second.
    int last = -1;
    while (trapSignals != last) {
        last = trapSignals;
        QThread::msleep(500);
    }
    const qint64 totalNs = timer.nsecsElapsed() - 500'000'000;
    const int events = sink.logged;
    snmp.Shutdown();

    std::printf("SNMPv1 trap intake, %d traps sent in %.1f ms (receive buffer 8 MiB)\n", sent, sendNs / 1e6);
    std::printf("  Trap signals : %d received, %d lost\n", int(trapSignals), sent - int(trapSignals));
    std::printf("  logged events: %d received, %d lost\n", events, sent - events);
    std::printf("  rate         : %.0f traps/s (target >= 5000 with nothing lost)\n", trapSignals * 1e9 / totalNs);
    return 0;
}
