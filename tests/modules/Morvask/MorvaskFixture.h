/*
 * Joins a fake kernel to loaded MIB data and a fake registry, so that models, delegates and
 * dialogs can run on one known device.
 */
#pragma once

#include "CSMIData.h"
#include "FakeItemsContainer.h"
#include "FakeKernel.h"
#include "MibFixture.h"

#include <QMap>
#include <QVariant>

// A kernel with the real MIB database (the test modules and IF-MIB) and a registry
// holding one device.
struct MorvaskFixture
{
    static constexpr quint64 Device = 42;

    // This and the registry are declared before the kernel, which points to them, so they outlive
    // it.
    CSMIData smi;
    FakeItemsContainer items;
    FakeKernel kernel;

    MorvaskFixture()
    {
        MibFixture::Load(&smi);
        kernel.smiData = &smi;
        kernel.itemsContainer = &items;
        AddDevice({});
    }

    void AddDevice(const QStringList& oids)
    {
        ItemParams params;
        params.type = 1;
        params.uid = Device;
        params.name = QStringLiteral("switch");
        params.address = QHostAddress(QStringLiteral("127.0.0.1"));
        params.oids = oids;
        items.AddDevice(params);
    }

    // Needs the device to be registered, which the constructor has done.
    void Store(const QMap<QString, QVariant>& values)
    {
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            items.SetPropertyByUID(Device, it.key(), it.value());
    }
};
