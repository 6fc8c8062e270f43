#pragma once

#include "MibLoadPlan.h"

#include <QByteArray>
#include <QList>
#include <QSet>

// A load as the program hands it to the child process that checks it: the search path,
// the files in load order and the longest one step may take.
class MibCheckJob
{
public:
    // A step may use `stepLimitMs` of the check's CPU time, and this many times as long
    // by the clock, which only a process that waits for ever reaches.
    static constexpr int WallSafetyFactor = 20;

    // The job for the entries of `all` that `numbers` names, in that order; those of
    // `context` were checked before and are loaded for what the others import.
    static MibCheckJob Of(const QByteArray& libsmiPath, int stepLimitMs, const QList<MibLoadPlan::Entry>& all,
                          const QList<int>& numbers, const QSet<int>& context = {});

    QByteArray Write() const;
    // False when the bytes are not a whole job.
    bool Read(const QByteArray& bytes);

    QByteArray libsmiPath;
    // Each entry with its number in the program's list; the child reports by that number.
    QList<MibLoadPlan::Entry> entries;
    QList<int> numbers;
    QList<bool> context;
    int stepLimitMs = 0;
};
