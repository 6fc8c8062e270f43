#pragma once

#include <sys/types.h>

#include <atomic>

// What the processes of one check share, in memory mapped into all of them: where the
// loading process is, so that the spare that takes over knows which file it died on,
// and so that the supervisor sees a step that takes too long.
struct CheckProgress
{
    enum Phase
    {
        Loading,
        Walking,
    };

    // Counts started and finished steps; unchanged for too long means a hang.
    std::atomic<long long> steps{0};
    // Files of the job loaded so far, by position in the job.
    std::atomic<int> done{0};
    // The file at position `done` is being loaded.
    std::atomic<bool> inFile{false};
    std::atomic<int> phase{Loading};
    // During the walk: the position of the file whose definition is being read, or -1.
    std::atomic<int> walkEntry{-1};
    // Set by the supervisor before it kills the loading process for taking too long.
    std::atomic<bool> timedOut{false};
    std::atomic<pid_t> worker{0};
    pid_t supervisor = 0;
};
