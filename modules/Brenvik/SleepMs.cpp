#include "SleepMs.h"

#include <QDeadlineTimer>
#include <QMutex>
#include <QMutexLocker>
#include <QWaitCondition>

void SleepMs(int ms)
{
    // A wait on a condition that nothing wakes; a spurious wake-up waits on.
    QMutex mutex;
    QWaitCondition never;
    QMutexLocker lock(&mutex);
    const QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired())
        never.wait(&mutex, deadline);
}
