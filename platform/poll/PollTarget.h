#pragma once

#include <QHostAddress>
#include <QString>

struct ItemParams;

// What a device's check depends on: when any of it changes, earlier results say nothing.
struct PollTarget
{
    int pollType = 0;
    QHostAddress address;
    int snmpPort = 0;
    int readVersion = 0;
    QString readCommunity;
    QString contextEngineID;
    QString contextName;
    int authProtocol = 0;
    int privProtocol = 0;
    QString noAuthSecurityName;
    QString authSecurityName;
    QString authPassword;
    QString privPassword;

    static PollTarget FromParams(const ItemParams& params);
    bool operator==(const PollTarget& other) const = default;
};
