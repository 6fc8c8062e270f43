/*
 * Keeps the registered mail queue in one atomic pointer, without owning it.
 */
#include "IEventMailQueue.h"

#include <atomic>

namespace {

std::atomic<IEventMailQueue*> g_queue{nullptr};

} // namespace

void IEventMailQueue::Register(IEventMailQueue* queue)
{
    g_queue.store(queue);
}

IEventMailQueue* IEventMailQueue::Registered()
{
    return g_queue.load();
}
