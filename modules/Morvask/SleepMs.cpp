/*
 * Suspends the calling thread with a timed wait on a condition local to the call.
 */
#include "SleepMs.h"

#include <QMutex>
#include <QWaitCondition>

void SleepMs(int ms)
{
    QMutex mutex;
    QWaitCondition never;
    QMutexLocker locker(&mutex);
    never.wait(&mutex, static_cast<unsigned long>(ms));
}
