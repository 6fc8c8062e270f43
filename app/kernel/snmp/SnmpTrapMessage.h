#pragma once

#include "SnmpValue.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QString>

// One notification as received on the trap port.
struct SnmpTrapMessage
{
    int command = 0;
    long errorStatus = 0;
    QByteArray community;
    QString enterprise;
    long genericTrap = 0;
    long specificTrap = 0;
    QList<SnmpValue> bindings;
    QHostAddress sourceAddress;
};
