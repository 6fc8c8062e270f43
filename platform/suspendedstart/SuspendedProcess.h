#pragma once

#include <QString>
#include <QStringList>

#include <sys/types.h>

#include <memory>

// A process created stopped, before it runs a single instruction of its program, and set
// going later. It starts in a session of its own with no descriptor of ours beyond
// standard input, output and error, with our environment and current folder. Nothing
// resumes it but Resume(): if the program ends without it, the process stays stopped.
class SuspendedProcess
{
public:
    // Starts program (an absolute path) with arguments, stopped; null when it could not
    // be created.
    static std::unique_ptr<SuspendedProcess> Start(const QString& program, const QStringList& arguments);

    // Leaves the process as it is.
    ~SuspendedProcess() = default;

    SuspendedProcess(const SuspendedProcess&) = delete;
    SuspendedProcess& operator=(const SuspendedProcess&) = delete;

    pid_t Pid() const { return m_pid; }
    // Lets it run; false when it no longer exists.
    bool Resume();

private:
    explicit SuspendedProcess(pid_t pid)
        : m_pid(pid)
    {
    }

    pid_t m_pid;
};
