#pragma once
// What a benchmark process has used, for the benchmarks' counters.

#include <sys/resource.h>

namespace quarn::bench {

// The process's peak resident memory so far, in MiB (one figure for the whole process: run a
// benchmark alone for a peak of its own).
inline double PeakResidentMiB()
{
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

} // namespace quarn::bench
