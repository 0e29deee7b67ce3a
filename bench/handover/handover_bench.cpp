// Hand-over round trip: `zol` in an 80 x 25 pseudo-terminal of our own on the
// home-like fixture, the file pane active; each round sends E, the launcher
// runs the no-op editor (which stamps the moment it ends), and the round
// ends with the next complete frame of ZOLMAIN.EXE: the fixture's files on
// the screen and the output quiet for 50 ms, timed at its last byte. The
// figure is editor end -> that frame.
//
//   handover_bench [--rounds N] [--home-dirs N] [--keep]
//
// --home-dirs N adds the first-frame timing's home-like tree of N
// directories, so that every restart of ZOLMAIN.EXE starts over a kept tree.
//
// Compare with the launcher's bare restart in the same run (run.sh).
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "handover_trips.h"
#include "home_fixture.h"

namespace {

namespace fs = std::filesystem;

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  return v[size_t(p * double(v.size() - 1) + 0.5)];
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 200, home_dirs = 0;
  bool keep = false;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--rounds") && i + 1 < argc) rounds = std::atoi(argv[++i]);
    else if (!std::strcmp(argv[i], "--home-dirs") && i + 1 < argc) home_dirs = std::max(0, std::atoi(argv[++i]));
    else if (!std::strcmp(argv[i], "--keep")) keep = true;
  }
  char tmpl[] = "/tmp/zol-handover-bench-XXXXXX";
  if (!mkdtemp(tmpl)) return 1;
  zolbench::HandOverPlan plan;
  plan.dir = tmpl;
  zolbench::MakeHome(plan.dir, home_dirs);
  plan.stamps = plan.dir / "stamps";
  plan.env = zolbench::Environment(plan.dir);
  plan.env.push_back(std::string("EDITOR=") + NOOP_EDITOR);
  plan.env.push_back("HANDOVER_STAMPS=" + plan.stamps.string());
  plan.zol = std::string(ZOL_PROGRAM_DIR) + "/ZOL.EXE";
  plan.rounds = rounds;
  std::string error;
  const std::vector<double> trips = zolbench::HandOverTrips(plan, &error);
  if (!error.empty()) std::fprintf(stderr, "%s\n", error.c_str());
  if (!keep) fs::remove_all(plan.dir);
  if (trips.empty()) return 1;
  std::printf("hand-over round trip (editor end -> next complete frame), %zu rounds:\n", trips.size());
  std::printf("  p50 %.2f ms  p95 %.2f ms  max %.2f ms\n", Percentile(trips, 0.5), Percentile(trips, 0.95),
              Percentile(trips, 1.0));
  return error.empty() ? 0 : 1;
}
