#pragma once

#include "ApparatUID.h"

#include <QHostAddress>
#include <QList>
#include <QString>
#include <QVariant>

// An event kept for processing after a rebuild of the event types.
struct RaisedEvent
{
    QString identifier;
    // The raiser's parameter values.
    QList<QVariant> params;
    // 0 when the event has no device.
    ApparatUID sourceUID = 0;
    // Null when unknown.
    QHostAddress source;
};
