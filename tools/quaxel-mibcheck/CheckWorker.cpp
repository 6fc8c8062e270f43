#include "CheckWorker.h"

#include "CheckProgress.h"
#include "MibIndex.h"
#include "MibLoadRun.h"
#include "SmiWrapper.h"

#include <QThread>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>

namespace {

// A spare costs a fork; one is made when the work since the last one is this many times
// the fork's own cost, so that spares add a few per cent at most.
constexpr qint64 SpareCostFactor = 20;
constexpr qint64 MinSpareIntervalNs = 2'000'000;
// The longest a spare waits to become the supervisor's child.
constexpr int ReparentWaitMs = 5000;

qint64 NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// One line on standard output in one write, so that lines of successive processes never mix.
void Say(const char* step, long long value, const char* reason = nullptr)
{
    char line[96];
    const int length = reason ? std::snprintf(line, sizeof line, "%s %lld %s\n", step, value, reason)
                              : std::snprintf(line, sizeof line, "%s %lld\n", step, value);
    for (int written = 0; written < length;) {
        const ssize_t n = ::write(STDOUT_FILENO, line + written, static_cast<size_t>(length - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            _exit(CheckWorker::Orphaned);
        written += static_cast<int>(n);
    }
}

// The process's own CPU time in nanoseconds.
qint64 CpuNs()
{
    timespec used = {};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
    return static_cast<qint64>(used.tv_sec) * 1'000'000'000 + used.tv_nsec;
}

// For tests only: "abort:NAMES", "hang:NAMES" or "block:NAMES" makes the check crash,
// loop or wait for ever on the files of those names (separated by commas), as libsmi
// does on some real files; "slow:NAMES" makes it use 600 ms of CPU time on them first;
// "walk:NAMES" makes it crash in the walk after the loads, on those files' definitions.
// Several faults are separated by ";".
void InjectFault(const char* step, const QByteArray& path)
{
    bool named = false;
    for (const QByteArray& fault : qgetenv("QUAXEL_TEST_MIBCHECK_FAULT").split(';')) {
        const qsizetype colon = fault.indexOf(':');
        named = named
                || (colon >= 0 && fault.left(colon) == step
                    && fault.mid(colon + 1).split(',').contains(path.mid(path.lastIndexOf('/') + 1)));
    }
    if (!named)
        return;
    if (qstrcmp(step, "block") == 0) {
        for (;;)
            QThread::sleep(60);
    }
    const qint64 until = qstrcmp(step, "slow") == 0 ? CpuNs() + 600'000'000 : -1;
    if (qstrcmp(step, "hang") == 0 || until >= 0) {
        // Reading the clock keeps the loop from being optimised away.
        while (CpuNs() < until || until < 0) {
        }
        return;
    }
    std::abort();
}

// For tests only: "QUAXEL_TEST_MIBCHECK_TRACE" names a file that gets a line for every
// file load the check starts ("S name", "C name" for a file checked before that the
// others import), every spare made before a file ("F name"),
// every file a spare that takes over loads again ("R name") and every walk ("W").
void Trace(const char* step, const QByteArray& path = QByteArray())
{
    const QByteArray trace = qgetenv("QUAXEL_TEST_MIBCHECK_TRACE");
    if (trace.isEmpty())
        return;
    const QByteArray line = QByteArray(step) + ' ' + path.mid(path.lastIndexOf('/') + 1) + '\n';
    const int fd = ::open(trace.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    // A line that cannot be written is missing in the test's count.
    [[maybe_unused]] const ssize_t written = ::write(fd, line.constData(), static_cast<size_t>(line.size()));
    ::close(fd);
}

} // namespace

CheckWorker::CheckWorker(const MibCheckJob& job, CheckProgress* progress)
    : m_job(job)
    , m_progress(progress)
{
    for (int position = 0; position < m_job.entries.size(); ++position) {
        for (const QString& module : std::as_const(m_job.entries.at(position).modules)) {
            if (!m_entryOfModule.contains(module.toLatin1()))
                m_entryOfModule.insert(module.toLatin1(), position);
        }
    }
}

void CheckWorker::Run()
{
    if (!MibLoadRun::Start(m_job.libsmiPath))
        _exit(3);
    LoadFrom(0);
}

void CheckWorker::LoadFrom(int position)
{
    for (int i = position; i < m_job.entries.size(); ++i) {
        KeepSpare(i, i == position);
        LoadOne(i);
    }
    Walk();
}

void CheckWorker::LoadOne(int position)
{
    const MibLoadPlan::Entry& entry = m_job.entries.at(position);
    m_progress->inFile = true;
    ++m_progress->steps;
    Say("S", m_job.numbers.at(position));
    Trace(m_job.context.value(position, false) ? "C" : "S", entry.path);
    for (const char* fault : {"abort", "hang", "block", "slow"})
        InjectFault(fault, entry.path);
    MibLoadRun::LoadFile(entry);
    Say("E", m_job.numbers.at(position));
    m_progress->done = position + 1;
    m_progress->inFile = false;
    ++m_progress->steps;
}

void CheckWorker::Walk()
{
    KeepSpare(static_cast<int>(m_job.entries.size()), true);
    m_progress->phase = CheckProgress::Walking;
    ++m_progress->steps;
    Say("W", m_job.entries.size());
    Trace("W");
    const MibIndex index = MibIndex::Build(m_job.entries, [this](SmiNode* definition) { VisitDuringWalk(definition); });
    Say("K", index.Size());
    DismissSpare();
    // Nothing is freed piece by piece: the end of the process gives it all back at once.
    _exit(Finished);
}

void CheckWorker::VisitDuringWalk(SmiNode* definition)
{
    const SmiModule* module = smiGetNodeModule(definition);
    if (module != m_lastModule) {
        m_lastModule = module;
        const int position = module && module->name ? m_entryOfModule.value(QByteArray(module->name), -1) : -1;
        m_progress->walkEntry = position;
        if (position >= 0)
            InjectFault("walk", m_job.entries.at(position).path);
    }
    MibLoadRun::Touch(definition);
}

void CheckWorker::KeepSpare(int position, bool always)
{
    // Spares dismissed earlier are gone by now.
    while (::waitpid(-1, nullptr, WNOHANG) > 0) {
    }
    const qint64 now = NowNs();
    if (!always && m_spare > 0 && now - m_spareMadeNs < qMax(MinSpareIntervalNs, SpareCostFactor * m_forkCostNs))
        return;
    DismissSpare();
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
        return;
    const pid_t loading = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeEnds[1]);
        WaitAsSpare(pipeEnds[0]);
        TakeOver(position, loading);
    }
    ::close(pipeEnds[0]);
    if (pid < 0) {
        ::close(pipeEnds[1]);
        return;
    }
    m_spare = pid;
    m_spareWriteEnd = pipeEnds[1];
    if (position < m_job.entries.size())
        Trace("F", m_job.entries.at(position).path);
    m_spareMadeNs = NowNs();
    m_forkCostNs = m_spareMadeNs - now;
}

void CheckWorker::DismissSpare()
{
    if (m_spare <= 0)
        return;
    const char dismissed = 'd';
    while (::write(m_spareWriteEnd, &dismissed, 1) < 0 && errno == EINTR) {
    }
    ::close(m_spareWriteEnd);
    m_spareWriteEnd = -1;
    m_spare = 0;
}

void CheckWorker::WaitAsSpare(int readEnd)
{
    char word = 0;
    ssize_t read = 0;
    do {
        read = ::read(readEnd, &word, 1);
    } while (read < 0 && errno == EINTR);
    ::close(readEnd);
    // A word dismisses the spare; the end of the pipe means the loading process is gone.
    if (read != 0)
        _exit(Dismissed);
}

void CheckWorker::TakeOver(int position, pid_t loading)
{
    // The loading process closes its files before its children pass to the supervisor.
    for (int wait = 0; ::getppid() == loading && wait < ReparentWaitMs; ++wait)
        ::usleep(1000);
    // Now a child of the supervisor, which must outlive it.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != m_progress->supervisor)
        _exit(Orphaned);
    m_progress->worker = ::getpid();
    const char* reason = m_progress->timedOut.exchange(false) ? "hang" : "crash";
    if (m_progress->phase == CheckProgress::Walking) {
        const int entry = m_progress->walkEntry;
        Say("X", entry >= 0 ? m_job.numbers.at(entry) : -1, reason);
        _exit(WalkFailed);
    }
    const int dead = m_progress->done;
    // The files loaded since this spare was made loaded well once; they are loaded again.
    for (int i = position; i < dead; ++i) {
        Trace("R", m_job.entries.at(i).path);
        MibLoadRun::LoadFile(m_job.entries.at(i));
        ++m_progress->steps;
    }
    if (!m_progress->inFile)
        LoadFrom(dead);
    // Found by no later search: an importer loads without it rather than die with it.
    // Gone before the word: the program may put the link back to try the file again.
    if (!m_job.entries.at(dead).link.isEmpty())
        ::unlink(m_job.entries.at(dead).link.constData());
    Say("L", m_job.numbers.at(dead), reason);
    m_progress->done = dead + 1;
    m_progress->inFile = false;
    ++m_progress->steps;
    LoadFrom(dead + 1);
}
