#pragma once

#include "CSMIData.h"
#include "CSnmp.h"
#include "FakeKernel.h"
#include "SignalLog.h"
#include "SnmpAgent.h"
#include "SnmpTestServices.h"
#include "TestPaths.h"

#include <QTest>

// True once `spy` holds `count` signals, also when they came before the wait began: an
// answer may arrive before the call that sent the request returns.
inline bool SignalsArrived(const SignalLog& spy, qsizetype count, int timeoutMs = 15000)
{
    return QTest::qWaitFor([&] { return spy.size() >= count; }, timeoutMs);
}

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
