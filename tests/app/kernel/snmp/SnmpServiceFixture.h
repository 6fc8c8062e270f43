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

// What the SNMP service takes from the rest of the program: settings, the standard MIB
// modules of the staged program folder, event types and a kernel that records events.
struct SnmpServiceFixture
{
    // Starts the service on a free trap port, with the devices of `items`.
    bool Start(CSnmp* snmp, IItemsContainer* items)
    {
        static const bool loaded = [this] {
            const QString mibs = TestPaths::StageDir() + QStringLiteral("/MIBs/");
            smi.SetSearchPaths(mibs + QStringLiteral("ietf;") + mibs + QStringLiteral("iana"));
            return smi.LoadModules({}, {mibs + QStringLiteral("ietf/SNMPv2-MIB")});
        }();
        if (!loaded)
            return false;
        settings.trapPort = SnmpAgent::FreeUdpPort();
        kernel.settings = &settings;
        kernel.smiData = &smi;
        kernel.itemsContainer = items;
        kernel.eventTypes = &eventTypes;
        snmp->Init(&kernel);
        return snmp->IsInitialised();
    }

    // libsmi's data belongs to the process: a second database's load would free the tree
    // that a service still running looks its values' types up in. Every fixture shares one.
    static CSMIData& SharedMib()
    {
        static auto* mib = new CSMIData;
        return *mib;
    }

    FakeSettings settings;
    CSMIData& smi = SharedMib();
    OneTrapEventTypes eventTypes;
    FakeKernel kernel;
};
