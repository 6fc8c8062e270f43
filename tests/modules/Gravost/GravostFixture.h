#pragma once

#include "FakeItemsContainer.h"
#include "FakeKernel.h"
#include "ItemParams.h"

#include <QHash>
#include <QPixmap>
#include <QWidget>

#include <map>
#include <memory>

// The items container as the catalogue dialog sees it: device defaults of its own, every
// added record kept, and a view centre away from the origin.
class RecordingItems : public FakeItemsContainer
{
public:
    static ItemParams DeviceDefaults()
    {
        ItemParams params;
        params.type = 1;
        params.name = QStringLiteral("Устройство");
        params.picturePath = QStringLiteral(":/defaultApparature.png");
        params.address = QHostAddress(QStringLiteral("192.168.0.1"));
        params.mac = QStringLiteral("00:00:00:00:00:00");
        params.telnetPort = 23;
        params.sshPort = 22;
        params.snmpPort = 161;
        params.catchTraps = true;
        params.readCommunity = QStringLiteral("public");
        params.writeCommunity = QStringLiteral("private");
        params.trapCommunity = QStringLiteral("public");
        params.contextName = QStringLiteral("defaults-context");
        params.authSecurityName = QStringLiteral("defaults-user");
        params.pollType = 1;
        params.pollPeriod = 10000;
        params.oids = {QStringLiteral("1.3.6.1.2.1.99")};
        return params;
    }

    void InitItemParams(ItemParams* out, int type) override
    {
        ++initCalls;
        *out = type == 1 ? DeviceDefaults() : ItemParams();
    }
    void AddItem(const ItemParams* params) override { added.append(*params); }
    QPointF GetViewCenter() override { return centre; }

    QList<ItemParams> added;
    QPointF centre{120.5, -40.25};
    int initCalls = 0;
};

// A kernel whose pictures differ by name, so a test can tell which one is shown.
class PictureKernel : public FakeKernel
{
public:
    QPixmap* GetPixmap(const QString& name) override
    {
        requested.append(name);
        std::unique_ptr<QPixmap>& pixmap = m_own[name];
        if (!pixmap) {
            pixmap = std::make_unique<QPixmap>(24, 24);
            pixmap->fill(QColor::fromRgb(qHash(name) & 0xffffff));
        }
        return pixmap.get();
    }

    QStringList requested;

private:
    std::map<QString, std::unique_ptr<QPixmap>> m_own;
};

struct GravostFixture
{
    GravostFixture()
    {
        kernel.mainWindow = &mainWindow;
        kernel.itemsContainer = &items;
    }

    QWidget mainWindow;
    RecordingItems items;
    PictureKernel kernel;
};
