#pragma once

#include <initializer_list>

// A benchmark that measures each size in a process of its own, so that the peak memory
// it prints belongs to that size alone.
namespace SizeRuns {

// The peak resident memory of this process so far.
long PeakKilobytes();
double PeakMebibytes();
// Runs this program again once per size, the size as its only argument, one after the
// other; 0 when every run finished with 0, else 1 at the first that did not.
int RunEach(std::initializer_list<int> sizes);

} // namespace SizeRuns
