/*
 * Runs a function on a thread that Wait or the destructor joins.
 */
#include "TestWorker.h"

TestWorker::TestWorker(std::function<void()> work)
    : m_thread(QThread::create([this, work = std::move(work)] {
        work();
        m_ended.store(true, std::memory_order_release);
    }))
{
}

TestWorker::~TestWorker()
{
    m_thread->wait();
}

void TestWorker::Start()
{
    m_thread->start();
}

bool TestWorker::Wait(int milliseconds)
{
    // Before Start the thread wait succeeds at once, but the flag keeps the result false.
    return m_thread->wait(milliseconds) && m_ended.load(std::memory_order_acquire);
}
