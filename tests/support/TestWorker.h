#pragma once

#include <QThread>

#include <atomic>
#include <functional>
#include <memory>

// A thread for a test's work, whose end ThreadSanitizer sees: QThread::wait hands over
// through Qt's own futex-based lock, which the sanitizer cannot see, so the work's end is
// also published through an atomic that Wait reads.
class TestWorker
{
public:
    explicit TestWorker(std::function<void()> work);
    ~TestWorker();
    TestWorker(const TestWorker&) = delete;
    TestWorker& operator=(const TestWorker&) = delete;

    void Start();
    // True once the work has ended within the time.
    bool Wait(int milliseconds);

private:
    std::atomic_bool m_ended = false;
    std::unique_ptr<QThread> m_thread;
};
