// What /proc tells about a running program: its parent and CPU time, its
// wake-ups, its memory, the processes below it.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace zolbench {

struct ProcStat {
  int ppid = 0;
  std::string comm;
  long long cpuTicks = 0;  // utime + stime, all threads
};

std::optional<ProcStat> ReadStat(int pid);
// Voluntary context switches of the main thread, -1 when it is gone.
long long VoluntarySwitches(int pid);
// The process named `comm` among `root` and its descendants, 0 when none.
int FindDescendant(int root, const std::string& comm);
// `root` and every process below it.
std::vector<int> ProcessTree(int root);

// Set sizes from smaps_rollup, in KiB (-1 when unreadable). PSS shares each
// page among the processes that map it, so shared libraries count fairly.
struct Memory {
  long long pssKb = -1, rssKb = -1;
};
Memory ReadMemory(int pid);

// What a program has used so far, summed over the threads of `pids`: time
// on a CPU (scheduler statistics, nanoseconds) and wake-ups (voluntary
// switches: each sleep that ended). ok is false when one was unreadable.
struct Activity {
  long long cpuNs = 0, wakeups = 0;
  bool ok = true;
};
Activity ReadActivity(const std::vector<int>& pids);

}  // namespace zolbench
