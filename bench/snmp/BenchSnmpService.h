#pragma once

#include "CSMIData.h"
#include "CSnmp.h"
#include "FakeItemsContainer.h"
#include "FakeKernel.h"
#include "SnmpAgent.h"
#include "SnmpTestServices.h"

#include <QList>

#include <algorithm>

// The SNMP service, started, with the real MIB database and one SNMPv2c device, UID 1,
// at 127.0.0.1 on the agent's port (community "public").
struct BenchSnmpService
{
    FakeSettings settings;
    CSMIData smi;
    FakeItemsContainer items;
    FakeKernel kernel;
    CSnmp snmp;

    explicit BenchSnmpService(int agentPort)
    {
        settings.timeoutMs = 2000;
        settings.trapPort = SnmpAgent::FreeUdpPort();
        kernel.settings = &settings;
        kernel.smiData = &smi;
        kernel.itemsContainer = &items;
        ItemParams device;
        device.uid = 1;
        device.address = QHostAddress(QStringLiteral("127.0.0.1"));
        device.snmpPort = agentPort;
        device.readVersion = 1;
        device.readCommunity = QStringLiteral("public");
        items.AddDevice(device);
        snmp.Init(&kernel);
    }
};

inline double Median(QList<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const qsizetype middle = values.size() / 2;
    return values.size() % 2 ? values.at(middle) : (values.at(middle - 1) + values.at(middle)) / 2;
}
