#pragma once

#include "MibLoadPlan.h"

#include <QByteArray>
#include <QList>

// A load as the program hands it to the child process that checks it: the search path
// and the files in load order.
class MibCheckJob
{
public:
    QByteArray Write() const;
    // False when the bytes are not a whole job.
    bool Read(const QByteArray& bytes);

    QByteArray libsmiPath;
    QList<MibLoadPlan::Entry> entries;
};
