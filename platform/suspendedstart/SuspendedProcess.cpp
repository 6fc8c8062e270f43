/*
 * Creates a process that stops itself ahead of execve and lets it go on request. Start prepares
 * the arguments, forks and waits until RunChild has raised SIGSTOP; Resume sends SIGCONT, and the
 * child goes on to execve. A program that cannot be executed therefore shows only after Resume, as
 * exit code 127.
 */
#include "SuspendedProcess.h"

#include <QFile>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <vector>

extern char** environ;

namespace {

// Between fork and exec only async-signal-safe calls: the parent may have other threads
// holding locks that the child's copy would never see released.
[[noreturn]] void RunChild(const char* program, char* const* argv, const sigset_t* noSignals, int descriptorLimit)
{
    setsid();
    // The loop serves where the kernel refuses close_range.
    if (close_range(3, ~0U, 0) != 0) {
        for (int fd = 3; fd < descriptorLimit; ++fd)
            close(fd);
    }
    struct sigaction fallback;
    std::memset(&fallback, 0, sizeof fallback);
    fallback.sa_handler = SIG_DFL;
    // Ignored signals stay ignored across execve, so each is set back to its default; SIGKILL and
    // SIGSTOP cannot be changed.
    for (int signal = 1; signal < NSIG; ++signal) {
        if (signal != SIGKILL && signal != SIGSTOP)
            sigaction(signal, &fallback, nullptr);
    }
    sigprocmask(SIG_SETMASK, noSignals, nullptr);
    raise(SIGSTOP);
    execve(program, argv, environ);
    _exit(127);
}

} // namespace

std::unique_ptr<SuspendedProcess> SuspendedProcess::Start(const QString& program, const QStringList& arguments)
{
    // Everything the child needs is made before the fork.
    std::vector<QByteArray> texts{QFile::encodeName(program)};
    for (const QString& argument : arguments)
        texts.push_back(QFile::encodeName(argument));
    std::vector<char*> argv;
    // The pointers lead into texts, which must stay unchanged until the fork.
    for (QByteArray& text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);
    sigset_t noSignals;
    sigemptyset(&noSignals);
    struct rlimit limit;
    const int descriptorLimit =
        getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY ? int(limit.rlim_cur) : 65536;

    const pid_t pid = fork();
    if (pid < 0)
        return nullptr;
    if (pid == 0)
        RunChild(texts.front().constData(), argv.data(), &noSignals, descriptorLimit);

    int status = 0;
    pid_t waited;
    // WUNTRACED makes waitpid return for a stopped child as well as for an ended one.
    do
        waited = waitpid(pid, &status, WUNTRACED);
    while (waited < 0 && errno == EINTR);
    if (waited != pid) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return nullptr;
    }
    // The child ended before it stopped; waitpid has already reaped it.
    if (!WIFSTOPPED(status))
        return nullptr;
    return std::unique_ptr<SuspendedProcess>(new SuspendedProcess(pid));
}

bool SuspendedProcess::Resume()
{
    return kill(m_pid, SIGCONT) == 0;
}
