#pragma once

#include <QHostAddress>
#include <QPointF>
#include <QString>
#include <QStringList>

// Every parameter of a map item. Modules compile this same declaration and
// hand it across the module boundary, so the field order is fixed.
// IItemsContainer::InitItemParams fills the defaults of a type; the zeros
// below only keep a fresh record from holding indeterminate values.
struct ItemParams
{
    // 0 network (always a container), 1 device.
    int type = 0;
    QString name;
    QString description;
    bool isContainer = false;
    // Carried and copied only.
    int reservedValue = 0;
    // 0 is the invisible root item.
    quint64 uid = 0;
    // Background picture of the item's own map; empty for none.
    QString mapFile;
    // A file or resource path, else a picture name of the picture host.
    QString picturePath;
    // Scene position of the picture on the parent's map.
    QPointF position;
    // 0.0.0.0 means the item has no address.
    QHostAddress address;
    QString mac;
    int telnetPort = 0;
    int sshPort = 0;
    int snmpPort = 0;
    bool catchTraps = false;
    QString readCommunity;
    QString writeCommunity;
    QString trapCommunity;
    // The values of readVersion and writeVersion.
    static constexpr int SnmpV1 = 0;
    static constexpr int SnmpV2c = 1;
    static constexpr int SnmpV3 = 2;
    int readVersion = SnmpV1;
    int writeVersion = SnmpV1;
    QString contextEngineID;
    QString contextName;
    // 0 none, 1 MD5, 2 SHA.
    int authProtocol = 0;
    // 0 none, 1 DES, 2 3DES EDE, 3 IDEA, 4 AES128, 5 AES192, 6 AES256.
    int privProtocol = 0;
    // User name when authProtocol is 0.
    QString noAuthSecurityName;
    QString authSecurityName;
    QString authPassword;
    QString privPassword;
    // 0 not polled, 1 ICMP ping, 2 SNMP.
    int pollType = 0;
    // Milliseconds.
    int pollPeriod = 0;
    // In the order chosen, without duplicates.
    QStringList oids;
};
