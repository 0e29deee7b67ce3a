// Two starts of Zolix in the benchmarks' pty, each to its first complete
// frame, down the file list and out again by its quit keys, with a command put in front of
// ZOL.EXE: the tracer that scripts/order_functions.sh runs it under. The first
// start meets a new home (the tree is scanned), the second what the first
// left (the tree file is checked), as most starts do; --starts N makes the
// later ones more (the kept records of the first listing are used from the
// third on), --home-dirs N puts a home-like tree of N directories beside the
// fixture of 2000 files (2000 directories without it).
//
//   start_trace [--home-dirs N] [--starts N] ZOL.EXE [TRACER ARG...]
#include <locale.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "file_managers.h"
#include "home_fixture.h"
#include "pty_run.h"

int main(int argc, char** argv) {
  int home_dirs = 2000, starts = 2;
  while (argc >= 3 && (std::strcmp(argv[1], "--home-dirs") == 0 || std::strcmp(argv[1], "--starts") == 0)) {
    (std::strcmp(argv[1], "--starts") == 0 ? starts : home_dirs) = std::max(0, std::atoi(argv[2]));
    argc -= 2;
    argv += 2;
  }
  if (argc < 2 || starts < 1) {
    std::fprintf(stderr, "usage: start_trace [--home-dirs N] [--starts N] ZOL.EXE [TRACER ARG...]\n");
    return 2;
  }
  if (!setlocale(LC_CTYPE, "C.UTF-8")) setlocale(LC_CTYPE, "");
  std::vector<std::string> skipped;
  zolbench::FileManager zol = zolbench::FileManagers(argv[1], {}, &skipped).front();
  const std::filesystem::path dir = zolbench::RunDirectory("trace");
  if (dir.empty()) return 2;
  // By default a home as the peers benchmark has it (a tree of 2000
  // directories, a list of 2000 files), so that the code a large listing and
  // tree run is placed too.
  zolbench::MakeHome(dir, home_dirs, 2000);
  zolbench::RunPlan plan = zolbench::FramePlan(zol, dir, zolbench::Answering::kXterm, 300, 500);
  // Then into the file list and down it past its last row: moving the
  // cursor and scrolling run in every session, so their code is placed
  // beside the start's.
  plan.keys = zol.to_files;
  for (int i = 0; i < 30; ++i) plan.keys.push_back("\x1b[B");
  std::vector<std::string> traced(argv + 2, argv + argc);
  traced.insert(traced.end(), plan.argv.begin(), plan.argv.end());
  plan.argv = traced;
  // A tracer runs the programs tens of times slower.
  plan.timeout_ms = 120000;
  plan.quit_ms = 60000;
  for (int n = 1; n <= starts; ++n) {
    const zolbench::RunResult r = zolbench::RunOnce(plan);
    if (!r.framed) {
      std::fprintf(stderr, "start_trace: start %d, no frame: %s\n%s\n", n, r.error.c_str(), r.screen.c_str());
      return 1;
    }
    if (!r.ended) {
      std::fprintf(stderr, "start_trace: start %d did not end after its quit keys\n", n);
      return 1;
    }
  }
  return 0;
}
