#pragma once

#include <QList>

// What the benchmarks read of their own process and the machine.
namespace ProcessFigures {

// Resident memory of this process, in kilobytes.
long ResidentKilobytes();
// CPU time the calling thread has used.
qint64 ThreadCpuMicroseconds();
// The one-minute load average.
double LoadAverage();
double Median(QList<double> values);

} // namespace ProcessFigures
