#pragma once

#include "MibCheckJob.h"

#include <QByteArray>
#include <QHash>

#include <sys/types.h>

struct CheckProgress;
struct SmiNode;

// The process that makes the load's libsmi calls, reporting each step on standard
// output. Before a file it forks a spare that holds libsmi's state as it was and waits;
// when the loading process dies on a file, the spare takes over: it loads again the
// files since its own start, leaves the fatal one out and goes on with the next, so
// that a file libsmi cannot load costs nothing more than the files after it. Spares are
// made as often as their cost allows. After the loads, the tree is read as the program
// reads it; a failure there names the file whose definition was being read.
class CheckWorker
{
public:
    enum ExitCode
    {
        Finished = 0,
        // A spare that was not needed.
        Dismissed = 10,
        // The walk failed; the program loads the set again without the named file.
        WalkFailed = 11,
        Orphaned = 12,
    };

    CheckWorker(const MibCheckJob& job, CheckProgress* progress);

    // Starts libsmi and loads from the first file; never returns.
    [[noreturn]] void Run();

private:
    [[noreturn]] void LoadFrom(int position);
    void LoadOne(int position);
    [[noreturn]] void Walk();
    // Makes a spare holding the state before the file at `position`, unless the last
    // one is recent enough for its cost.
    void KeepSpare(int position, bool always);
    void DismissSpare();
    // In the spare: waits; returns when the loading process died, else exits.
    void WaitAsSpare(int readEnd);
    // `loading`: the process that made the spare.
    [[noreturn]] void TakeOver(int position, pid_t loading);
    void VisitDuringWalk(SmiNode* definition);

    MibCheckJob m_job;
    CheckProgress* m_progress;
    QHash<QByteArray, int> m_entryOfModule;
    int m_spareWriteEnd = -1;
    pid_t m_spare = 0;
    qint64 m_spareMadeNs = 0;
    qint64 m_forkCostNs = 0;
    int m_lastWalkModule = -2;
    const void* m_lastModule = nullptr;
};
