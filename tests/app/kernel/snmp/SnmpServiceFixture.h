#pragma once

#include "CSMIData.h"
#include "CSnmp.h"
#include "FakeKernel.h"
#include "SnmpAgent.h"
#include "SnmpTestServices.h"
#include "TestPaths.h"

// What the SNMP service takes from the rest of the program: settings, the standard MIB
// modules of the staged program folder, event types and a kernel that records events.
struct SnmpServiceFixture
{
    // Starts the service on a free trap port, with the devices of `items`.
    bool Start(CSnmp* snmp, IItemsContainer* items)
    {
        const QString mibs = TestPaths::StageDir() + QStringLiteral("/MIBs/");
        smi.SetSearchPaths(mibs + QStringLiteral("ietf;") + mibs + QStringLiteral("iana"));
        if (!smi.LoadModules({}, {mibs + QStringLiteral("ietf/SNMPv2-MIB")}))
            return false;
        settings.trapPort = SnmpAgent::FreeUdpPort();
        kernel.settings = &settings;
        kernel.smiData = &smi;
        kernel.itemsContainer = items;
        kernel.eventTypes = &eventTypes;
        snmp->Init(&kernel);
        return snmp->IsInitialised();
    }

    FakeSettings settings;
    CSMIData smi;
    OneTrapEventTypes eventTypes;
    FakeKernel kernel;
};
