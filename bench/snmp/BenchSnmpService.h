#pragma once

#include "CSMIData.h"
#include "CSnmp.h"
#include "FakeItemsContainer.h"
#include "FakeKernel.h"
#include "ProcessFigures.h"
#include "SnmpAgent.h"
#include "SnmpTestServices.h"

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

using ProcessFigures::Median;
