#pragma once

#include "KnobRecord.h"
#include "SegmentRecord.h"

#include <QList>
#include <QString>
#include <QtGlobal>

// One link as the configuration file keeps it: the records the items container
// gives out and takes back.
struct StoredLink
{
    quint64 endA = 0;
    quint64 endB = 0;
    QString name;
    int labelSegmentIndex = 0;
    QList<KnobRecord> knobs;
    QList<SegmentRecord> segments;
};
