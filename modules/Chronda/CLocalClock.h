#pragma once

#include <QtGlobal>

#include <functional>
#include <limits>

// The local wall-clock time of new log rows without a look-up of the system's time-zone data
// for every row: the offset from UTC is looked up once for each second of UTC in which rows
// are made, so a change of daylight saving time shows from the second it happens and a
// change of the time zone from the next second.
class CLocalClock
{
public:
    // utcMs gives the milliseconds since the epoch; the system clock when empty.
    explicit CLocalClock(std::function<qint64()> utcMs = {});

    // Seconds since 1970-01-01 00:00 of the local calendar.
    qint64 NowLocalSeconds();

private:
    std::function<qint64()> m_utcMs;
    qint64 m_utcSecond = std::numeric_limits<qint64>::min();
    int m_offsetSeconds = 0;
};
