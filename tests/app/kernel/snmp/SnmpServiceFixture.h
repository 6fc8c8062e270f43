#pragma once

#include "CSMIData.h"
#include "CSnmp.h"
#include "FakeKernel.h"
#include "SignalLog.h"
#include "SnmpAgent.h"
#include "SnmpTestServices.h"
#include "TestPaths.h"

#include <QTest>

#include <thread>

// True once `spy` holds `count` signals, also when they came before the wait began: an
// answer may arrive before the call that sent the request returns.
inline bool SignalsArrived(const SignalLog& spy, qsizetype count, int timeoutMs = 15000)
{
    return QTest::qWaitFor([&] { return spy.size() >= count; }, timeoutMs);
}

// One request of a kind as the tests make it: "get" (sysDescr.0 on session 0), "walk" (the
// system group on session 1) or "set" (sysContact.0); the log of its done signal, and the
// events it raises.
struct TestRequest
{
    TestRequest(ISNMP* snmp, const QString& kind)
        : snmp(snmp)
        , kind(kind)
        , done(snmp, kind == QStringLiteral("get")    ? &ISNMP::AsyncReadDone
                     : kind == QStringLiteral("walk") ? &ISNMP::AsyncReadNextDone
                                                      : &ISNMP::AsyncWriteDone)
    {
    }
    // `contact`: what a SET writes.
    bool Start(quint64 uid, const QString& contact)
    {
        if (kind == QStringLiteral("get"))
            return snmp->StartAsyncRead(uid, QStringLiteral("1.3.6.1.2.1.1.1.0"), 0, false);
        if (kind == QStringLiteral("walk"))
            return snmp->StartAsyncReadNext(uid, QStringLiteral("1.3.6.1.2.1.1"), 1);
        return snmp->StartAsyncWrite(uid, QStringLiteral("1.3.6.1.2.1.1.4.0"), contact);
    }
    QString ErrorEvent() const { return Event(QStringLiteral("Error")); }
    QString TimeoutEvent() const { return Event(QStringLiteral("Timeout")); }

    ISNMP* snmp;
    QString kind;
    SignalLog done;

private:
    QString Event(const QString& outcome) const
    {
        const QString operation = kind == QStringLiteral("get")    ? QStringLiteral("Get")
                                  : kind == QStringLiteral("walk") ? QStringLiteral("GetNext")
                                                                   : QStringLiteral("Set");
        return QStringLiteral("zelvaneQuaxelEventSnmp") + operation + outcome;
    }
};

// The standard MIB modules of the staged program folder, loaded once for the process: the
// MIB library keeps one set of modules per process, which a second load would replace
// under the first one's users. Loaded on a thread of its own, where no progress window is
// shown, and handed over when that thread has ended. Null when they did not load.
inline CSMIData* LoadedMibs()
{
    static CSMIData* const loaded = [] {
        auto* smi = new CSMIData;
        bool done = false;
        std::thread loader([smi, &done] {
            const QString mibs = TestPaths::StageDir() + QStringLiteral("/MIBs/");
            smi->SetSearchPaths(mibs + QStringLiteral("ietf;") + mibs + QStringLiteral("iana"));
            done = smi->LoadModules({}, {mibs + QStringLiteral("ietf/SNMPv2-MIB")});
        });
        loader.join();
        if (done)
            return smi;
        delete smi;
        return static_cast<CSMIData*>(nullptr);
    }();
    return loaded;
}

// What the SNMP service takes from the rest of the program: settings, the loaded MIB
// database, event types and a kernel that records events.
struct SnmpServiceFixture
{
    // Starts the service on a free trap port, with the devices of `items`.
    bool Start(CSnmp* snmp, IItemsContainer* items)
    {
        smi = LoadedMibs();
        if (!smi)
            return false;
        settings.trapPort = SnmpAgent::FreeUdpPort();
        kernel.settings = &settings;
        kernel.smiData = smi;
        kernel.itemsContainer = items;
        kernel.eventTypes = &eventTypes;
        snmp->Init(&kernel);
        return snmp->IsInitialised();
    }

    FakeSettings settings;
    CSMIData* smi = nullptr;
    OneTrapEventTypes eventTypes;
    FakeKernel kernel;
};
