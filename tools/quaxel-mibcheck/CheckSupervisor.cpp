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
#include <ctime>
#include <new>

namespace {

// How often the supervisor looks at the loading process.
constexpr useconds_t PollUs = 20'000;
// The walk of the whole tree is one step; it may take this many times a file's limit.
constexpr int WalkLimitFactor = 4;

// Set by SIGTERM: the program ends the check.
volatile sig_atomic_t g_ended = 0;

void OnTerminate(int)
{
    g_ended = 1;
}

// Kills the loading process and its spares, which share its process group, and waits
// for every one of them, so that the check's memory is given back before this process
// ends and the program sees it end.
void EndGroup(pid_t group)
{
    ::kill(-group, SIGKILL);
    for (;;) {
        if (::waitpid(-1, nullptr, 0) > 0 || errno == EINTR)
            continue;
        return;
    }
}

// The CPU time the process has used, in milliseconds; -1 when it cannot be read.
qint64 CpuMs(pid_t pid)
{
    clockid_t clock = 0;
    timespec used = {};
    if (::clock_getcpuclockid(pid, &clock) != 0 || ::clock_gettime(clock, &used) != 0)
        return -1;
    return static_cast<qint64>(used.tv_sec) * 1000 + used.tv_nsec / 1'000'000;
}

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

    // SIGTERM waits until the loading process has its own group and this process its handler.
    sigset_t terminate;
    sigemptyset(&terminate);
    sigaddset(&terminate, SIGTERM);
    sigset_t before;
    ::sigprocmask(SIG_BLOCK, &terminate, &before);
    const pid_t worker = ::fork();
    if (worker < 0)
        return 1;
    if (worker == 0) {
        ::setpgid(0, 0);
        ::sigprocmask(SIG_SETMASK, &before, nullptr);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != progress->supervisor)
            _exit(CheckWorker::Orphaned);
        CheckWorker(m_job, progress).Run();
    }
    progress->worker = worker;
    ::setpgid(worker, worker);
    struct sigaction action = {};
    action.sa_handler = OnTerminate;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigprocmask(SIG_SETMASK, &before, nullptr);

    // A step's limit counts the loading process's own CPU time, so that a busy machine
    // leaves out no more than an idle one; the clock only catches a process that waits
    // for ever.
    long long seenSteps = -1;
    pid_t seenWorker = 0;
    qint64 stepStartCpu = -1;
    QElapsedTimer still;
    still.start();
    for (;;) {
        int status = 0;
        pid_t ended = 0;
        while ((ended = ::waitpid(-1, &status, WNOHANG)) > 0) {
            if (WIFEXITED(status)
                && (WEXITSTATUS(status) == CheckWorker::Finished || WEXITSTATUS(status) == CheckWorker::WalkFailed)) {
                EndGroup(worker);
                return 0;
            }
        }
        if (ended < 0 && errno == ECHILD)
            return 1;
        if (g_ended) {
            EndGroup(worker);
            return 1;
        }
        const long long steps = progress->steps;
        const pid_t current = progress->worker;
        if (steps != seenSteps || current != seenWorker) {
            seenSteps = steps;
            seenWorker = current;
            stepStartCpu = CpuMs(current);
            still.restart();
        } else {
            const qint64 limit =
                qint64(m_job.stepLimitMs) * (progress->phase == CheckProgress::Walking ? WalkLimitFactor : 1);
            const qint64 cpu = CpuMs(current);
            const bool overCpu = stepStartCpu >= 0 && cpu >= 0 && cpu - stepStartCpu > limit;
            const bool overClock = still.elapsed() > limit * MibCheckJob::WallSafetyFactor;
            if ((overCpu || overClock) && !progress->timedOut) {
                progress->timedOut = true;
                ::kill(current, SIGKILL);
                still.restart();
            }
        }
        ::usleep(PollUs);
    }
}
