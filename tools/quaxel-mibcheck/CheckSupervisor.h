#pragma once

#include "MibCheckJob.h"

// The process the program starts: it forks the loading process (CheckWorker), adopts
// the spares that outlive their parent, and kills a loading process whose step takes
// longer than the job allows, so that its spare takes over. It ends only after all of
// them, when the check is done or on SIGTERM.
class CheckSupervisor
{
public:
    explicit CheckSupervisor(const MibCheckJob& job);

    // 0 when the check ran to its end (the output says how), 1 when every process of
    // it died.
    int Run();

private:
    MibCheckJob m_job;
};
