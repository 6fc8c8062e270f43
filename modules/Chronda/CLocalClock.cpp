/*
 * Turns UTC milliseconds into whole local seconds, adding an offset cached for the UTC second it
 * was read in.
 */
#include "CLocalClock.h"

#include <QDateTime>

#include <utility>

CLocalClock::CLocalClock(std::function<qint64()> utcMs)
    : m_utcMs(std::move(utcMs))
{
}

qint64 CLocalClock::NowLocalSeconds()
{
    const qint64 utcMs = m_utcMs ? m_utcMs() : QDateTime::currentMSecsSinceEpoch();
    // Rounds down before the epoch too: -1 ms gives second -1, where plain division would give 0.
    const qint64 second = utcMs >= 0 ? utcMs / 1000 : (utcMs - 999) / 1000;
    if (second != m_utcSecond) {
        // The time-zone data is read here, at most once a second.
        m_offsetSeconds = QDateTime::fromSecsSinceEpoch(second, Qt::LocalTime).offsetFromUtc();
        m_utcSecond = second;
    }
    return second + m_offsetSeconds;
}
