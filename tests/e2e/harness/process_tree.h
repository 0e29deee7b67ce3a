// The processes a test started under a terminal, found and ended so that
// none outlives the test.
#pragma once
#include <cstdint>
#include <vector>

namespace e2e {

// A process as /proc shows it; the start time tells it from a later process
// that got the same number.
struct ProcessId {
  int pid = 0;
  uint64_t start_time = 0;
};

// Whether that very process still runs (a zombie has ended).
bool Running(const ProcessId& p);

// That process, if it runs.
bool FindProcess(int pid, ProcessId* p);

// The roots, every process of one of `sessions` (so children already
// re-parented away, such as orphans of a shell that has ended, are found
// too) and every descendant of these by parent link. The test process and
// its ancestors are never part of it.
std::vector<ProcessId> ProcessTree(const std::vector<int>& roots, const std::vector<int>& sessions);

// SIGTERM to each, up to grace_ms for them to go, SIGKILL to what is left;
// returns once they have gone (or after another second).
void EndProcesses(const std::vector<ProcessId>& processes, int grace_ms = 300);

}  // namespace e2e
