#include "CheckSupervisor.h"

#include "CheckProgress.h"
#include "CheckWorker.h"

#include <QElapsedTimer>

#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <new>

namespace {

// How often the supervisor looks at the loading process.
constexpr useconds_t PollUs = 20'000;
// The walk of the whole tree is one step; it may take this many times a file's limit.
constexpr int WalkLimitFactor = 4;

} // namespace

CheckSupervisor::CheckSupervisor(const MibCheckJob& job)
    : m_job(job)
{
}

int CheckSupervisor::Run()
{
    void* memory = ::mmap(nullptr, sizeof(CheckProgress), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        return 1;
    auto* progress = new (memory) CheckProgress;
    progress->supervisor = ::getpid();
    // A crash leaves no core: the processes hold a whole MIB set each.
    const rlimit noCore = {0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    // Spares whose loading process died become children of this process.
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);

    const pid_t worker = ::fork();
    if (worker < 0)
        return 1;
    if (worker == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != progress->supervisor)
            _exit(CheckWorker::Orphaned);
        CheckWorker(m_job, progress).Run();
    }
    progress->worker = worker;

    long long seenSteps = -1;
    QElapsedTimer still;
    still.start();
    for (;;) {
        int status = 0;
        pid_t ended = 0;
        while ((ended = ::waitpid(-1, &status, WNOHANG)) > 0) {
            if (WIFEXITED(status)
                && (WEXITSTATUS(status) == CheckWorker::Finished || WEXITSTATUS(status) == CheckWorker::WalkFailed)) {
                return 0;
            }
        }
        if (ended < 0 && errno == ECHILD)
            return 1;
        const long long steps = progress->steps;
        if (steps != seenSteps) {
            seenSteps = steps;
            still.restart();
        } else {
            const int limit = m_job.stepLimitMs * (progress->phase == CheckProgress::Walking ? WalkLimitFactor : 1);
            if (still.elapsed() > limit && !progress->timedOut) {
                progress->timedOut = true;
                ::kill(progress->worker, SIGKILL);
                still.restart();
            }
        }
        ::usleep(PollUs);
    }
}
