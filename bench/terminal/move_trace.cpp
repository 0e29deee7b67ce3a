// Zolix started in the benchmarks' pty on the peers' fixture (a directory of
// 2000 files), its cursor put into the file pane and moved down MOVES times,
// then left by its quit keys, with a command put in front of ZOL.EXE: a
// profiler, so that two runs with different MOVES give the cost of a move.
//
//   move_trace ZOL.EXE MOVES [--peer NAME] [TRACER ARG...]
//
// With --peer, the peer of that name (mc, vifm, nnn) is driven instead, for
// the same figures of the program a user would compare.
#include <locale.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "file_managers.h"
#include "home_fixture.h"
#include "pty_run.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: move_trace ZOL.EXE MOVES [--peer NAME] [TRACER ARG...]\n");
    return 2;
  }
  if (!setlocale(LC_CTYPE, "C.UTF-8")) setlocale(LC_CTYPE, "");
  const int moves = std::atoi(argv[2]);
  int traced_from = 3;
  std::vector<std::string> peers;
  if (argc >= 5 && std::string(argv[3]) == "--peer") {
    peers.push_back(argv[4]);
    traced_from = 5;
  }
  std::vector<std::string> skipped;
  // (Started in the fixture's directory: a relative path would not hold there.)
  const std::string program = std::filesystem::absolute(argv[1]).string();
  const std::vector<zolbench::FileManager> found = zolbench::FileManagers(program, peers, &skipped);
  if (found.size() != 1 + peers.size()) {
    std::fprintf(stderr, "move_trace: %s\n", skipped.empty() ? "no such peer" : skipped.front().c_str());
    return 2;
  }
  const zolbench::FileManager& fm = found.back();
  const std::filesystem::path dir = zolbench::RunDirectory("moves");
  if (dir.empty()) return 2;
  zolbench::MakeHome(dir, 0, 2000);
  zolbench::RunPlan plan = zolbench::FramePlan(fm, dir, zolbench::Answering::kXterm, 300, 500);
  plan.keys = fm.to_files;
  for (int i = 0; i < moves; ++i) plan.keys.push_back("\x1b[B");
  // The first run, untraced, meets a new home (its tree scanned).
  zolbench::RunPlan traced = plan;
  traced.argv.assign(argv + traced_from, argv + argc);
  traced.argv.insert(traced.argv.end(), plan.argv.begin(), plan.argv.end());
  traced.timeout_ms = 120000;
  traced.quit_ms = 60000;
  // Each move is drawn before the next key comes, as at a person's pace.
  traced.key_quiet_ms = 150;
  for (const zolbench::RunPlan* p : {&plan, &traced}) {
    const zolbench::RunResult r = zolbench::RunOnce(*p);
    if (!r.framed || !r.ended) {
      std::fprintf(stderr, "move_trace: %s\n%s\n", r.framed ? "it did not end after its quit keys" : r.error.c_str(),
                   r.screen.c_str());
      return 1;
    }
  }
  return 0;
}
