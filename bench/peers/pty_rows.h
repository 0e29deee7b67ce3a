// The figures taken in a pseudo-terminal of our own, every program started
// alike on its own copy of the fixture: the first frame, cursor moves (the
// bytes written and the time to the last of them), memory, the quit key, and
// the idle cost.
#pragma once
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "file_managers.h"

namespace peers {

// One value per counted run (-1 where the run gave none).
struct ProgramRuns {
  std::vector<double> frame_ms, plain_bytes, scroll_bytes, key_ms, exit_ms;
  std::vector<double> pss_kb, rss_kb, launcher_pss_kb, launcher_rss_kb;  // the launcher: Zolix only
  std::vector<double> idle_wakeups, idle_cpu_ms;                         // per 10 s
  int failed = 0;
  std::string failure;  // the first failed run: why, and its screen
};

struct PtyOptions {
  int runs = 7;
  int moves = 40;  // DOWNs from the top of the list: the first move, the later ones scroll
  int idle_runs = 2;
  int idle_seconds = 10;
};

using Homes = std::map<std::string, std::filesystem::path>;  // program name -> its home fixture

// One uncounted run of each, then `runs` rounds, programs interleaved so
// that drift in the machine's load falls on all alike.
void TimedRuns(const std::vector<zolbench::FileManager>& programs, const Homes& homes, const PtyOptions& o,
               std::map<std::string, ProgramRuns>* out);

// All programs at once, each waiting for a key in its own terminal for
// `idle_seconds`, `idle_runs` times.
void IdleRuns(const std::vector<zolbench::FileManager>& programs, const Homes& homes, const PtyOptions& o,
              std::map<std::string, ProgramRuns>* out);

}  // namespace peers
