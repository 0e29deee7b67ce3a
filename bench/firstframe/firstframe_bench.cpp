// Time from start to the first complete frame: `zol` (ZOL.EXE starting
// ZOLMAIN.EXE) beside peer file managers, each started N times in an 80 x 25
// pseudo-terminal that this program opens and reads itself.
//
//   firstframe_bench [--runs N] [--quiet MS] [--settle MS] [--zol PATH]
//                    [--peers mc,vifm,nnn] [--answers nothing,xterm,kitty]
//                    [--home-dirs N] [--show] [--keep]
//
// --home-dirs N puts a home-like tree of N directories (most of them
// hidden) into every home beside the fixture: Zolix's uncounted first run
// scans it and keeps the tree, so the counted runs start over a kept tree.
//
// A frame is complete once the screen rebuilt from the output shows the file
// pane (at least five rows naming fixture files, and for Zolix its "Exist"
// status row) and the output has then been quiet for 50 ms (--quiet). Every
// program and terminal kind gets its own private HOME and XDG directories
// holding a copy of one fixture (300 files, 8 directories) it starts in; one
// run of each is made first and not counted (first-start set-up, cold
// caches). Runs are interleaved so that drift in the machine's load falls on
// every program alike.
#include <locale.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "file_managers.h"
#include "../common/stats.h"
#include "home_fixture.h"
#include "split_list.h"
#include "pty_run.h"

namespace {

namespace fs = std::filesystem;
using zolbench::Answering;
using zolbench::FileManager;
using zolbench::MakeHome;
using zolbench::RunResult;
using zolbench::RunPlan;
using zolbench::VtScreen;
using zolbench::Median;


struct Config {
  const FileManager* program;
  Answering answering;
  fs::path dir;
  std::vector<RunResult> runs;
  RunResult warmup;
};

RunPlan PlanFor(const Config& c, int quiet_ms, int settle_ms) {
  return zolbench::FramePlan(*c.program, c.dir, c.answering, quiet_ms, settle_ms);
}

struct Summary {
  int framed = 0, killed = 0, changed = 0;
  double first_byte = -1, frame = -1, min = -1, max = -1;
};

Summary Summarise(const Config& c) {
  Summary s;
  std::vector<double> first, frame;
  for (const RunResult& r : c.runs) {
    if (r.killed) ++s.killed;
    if (!r.framed) continue;
    ++s.framed;
    if (r.changed_later) ++s.changed;
    first.push_back(r.first_byte_ms);
    frame.push_back(r.frame_ms);
  }
  s.first_byte = Median(first);
  s.frame = Median(frame);
  if (!frame.empty()) {
    s.min = *std::min_element(frame.begin(), frame.end());
    s.max = *std::max_element(frame.begin(), frame.end());
  }
  return s;
}

std::string AskedText(const RunResult& r) {
  std::string s;
  for (const auto& [what, count] : r.asked) s += (s.empty() ? "" : ", ") + what + (count > 1 ? " x" + std::to_string(count) : "");
  return s.empty() ? "nothing" : s;
}

void Usage() {
  std::fprintf(stderr,
               "usage: firstframe_bench [--runs N] [--quiet MS] [--settle MS] [--zol PATH]\n"
               "                        [--peers mc,vifm,nnn] [--answers nothing,xterm,kitty] [--home-dirs N]\n"
               "                        [--show] [--keep]\n");
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 15, quiet_ms = 50, settle_ms = 200, home_dirs = 0;
  bool keep = false, show = false;
  std::string zol = std::string(ZOL_PROGRAM_DIR) + "/ZOL.EXE";
  std::vector<std::string> peer_names = {"mc", "vifm", "nnn"};
  std::vector<std::string> answer_names = {"nothing", "xterm", "kitty"};
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    bool more = i + 1 < argc;
    if (a == "--runs" && more) runs = std::max(1, std::atoi(argv[++i]));
    else if (a == "--quiet" && more) quiet_ms = std::max(1, std::atoi(argv[++i]));
    else if (a == "--zol" && more) zol = argv[++i];
    else if (a == "--peers" && more) peer_names = zolbench::SplitList(argv[++i]);
    else if (a == "--answers" && more) answer_names = zolbench::SplitList(argv[++i]);
    else if (a == "--settle" && more) settle_ms = std::max(0, std::atoi(argv[++i]));
    else if (a == "--home-dirs" && more) home_dirs = std::max(0, std::atoi(argv[++i]));
    else if (a == "--keep") keep = true;
    else if (a == "--show") show = true;
    else {
      Usage();
      return 2;
    }
  }
  // Cell widths of the rebuilt screen are those of a UTF-8 terminal.
  if (!setlocale(LC_CTYPE, "C.UTF-8")) setlocale(LC_CTYPE, "");

  std::vector<Answering> answerings;
  for (const std::string& n : answer_names) {
    if (n == "nothing") answerings.push_back(Answering::kNothing);
    else if (n == "xterm") answerings.push_back(Answering::kXterm);
    else if (n == "kitty") answerings.push_back(Answering::kKitty);
    else {
      Usage();
      return 2;
    }
  }
  if (access(zol.c_str(), X_OK) != 0) {
    std::fprintf(stderr, "firstframe_bench: %s is not there (build the tree first)\n", zol.c_str());
    return 2;
  }

  std::vector<std::string> skipped;
  const std::vector<FileManager> programs = zolbench::FileManagers(zol, peer_names, &skipped);
  for (const std::string& line : skipped)
    std::printf("%s (bench/firstframe/run.sh installs the peers when run as root)\n", line.c_str());

  char tmpl[] = "/tmp/zol-firstframe-XXXXXX";
  if (!mkdtemp(tmpl)) {
    std::perror("mkdtemp");
    return 2;
  }
  const fs::path base = tmpl;
  std::vector<Config> configs;
  for (const FileManager& p : programs) {
    for (Answering a : answerings) {
      Config c{&p, a, base / (p.name + "-" + std::to_string(int(a))), {}, {}};
      MakeHome(c.dir, home_dirs);
      configs.push_back(std::move(c));
    }
  }

  std::printf("first complete frame in an 80 x 25 pty: %d runs each after one uncounted, quiet %d ms\n", runs,
              quiet_ms);
  for (Config& c : configs) c.warmup = zolbench::RunOnce(PlanFor(c, quiet_ms, settle_ms));
  for (int round = 0; round < runs; ++round) {
    for (Config& c : configs) c.runs.push_back(zolbench::RunOnce(PlanFor(c, quiet_ms, settle_ms)));
  }

  std::printf("\n%-6s %-24s %5s %10s %10s %17s %7s %7s\n", "", "terminal", "runs", "1st byte", "frame",
              "frame min..max", "later", "killed");
  std::map<std::pair<std::string, int>, Summary> by;
  bool all_framed = true;
  for (const Config& c : configs) {
    Summary s = Summarise(c);
    by[{c.program->name, int(c.answering)}] = s;
    all_framed &= s.framed == runs;
    char range[40];
    std::snprintf(range, sizeof range, "%.1f..%.1f", s.min, s.max);
    std::printf("%-6s %-24s %2d/%-2d %7.1f ms %7.1f ms %14s ms %7d %7d\n", c.program->name.c_str(),
                zolbench::AnsweringName(c.answering), s.framed, runs, s.first_byte, s.frame, range, s.changed,
                s.killed);
  }

  std::printf("\nratio of medians, Zolix / peer (same terminal answers):\n");
  for (Answering a : answerings) {
    const Summary& z = by[{"zol", int(a)}];
    std::printf("  %-24s", zolbench::AnsweringName(a));
    for (const FileManager& p : programs) {
      if (p.name == "zol") continue;
      const Summary& s = by[{p.name, int(a)}];
      if (z.frame > 0 && s.frame > 0) std::printf("  %s %.2f", p.name.c_str(), z.frame / s.frame);
      else std::printf("  %s -", p.name.c_str());
    }
    std::printf("\n");
  }

  std::printf("(medians; \"later\": runs whose screen still changed within %d ms after the frame)\n", settle_ms);
  std::printf("\nwhat each asked its terminal (first counted run):\n");
  for (const Config& c : configs) {
    const RunResult& r = c.runs.empty() ? c.warmup : c.runs.front();
    std::printf("  %-6s %-24s %s%s\n", c.program->name.c_str(), zolbench::AnsweringName(c.answering),
                AskedText(r).c_str(), r.kitty_keys ? "; kitty keys on" : "");
  }
  for (const Config& c : configs) {
    for (const RunResult& r : c.runs) {
      if (r.framed) continue;
      std::printf("\n%s (%s) failed: %s; its screen:\n%s\n", c.program->name.c_str(),
                  zolbench::AnsweringName(c.answering), r.error.c_str(), r.screen.c_str());
      break;
    }
  }
  if (show) {
    for (const Config& c : configs) {
      if (c.runs.empty() || !c.runs.front().framed) continue;
      std::printf("\n%s (%s), the first counted frame:\n%s\n", c.program->name.c_str(),
                  zolbench::AnsweringName(c.answering), c.runs.front().screen.c_str());
    }
  }
  if (keep) std::printf("\nkept %s\n", base.c_str());
  else fs::remove_all(base);
  return all_framed ? 0 : 1;
}
