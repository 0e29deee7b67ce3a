// Zolix against the file managers a user would pick instead, side by side
// in one run, as a markdown table on stdout: per program the median and the
// range (min-max) of its runs, Zolix's ratio to the best peer and to its goal.
//
//   peers_bench [--runs N] [--idle-runs N] [--idle-seconds S] [--handover-rounds N]
//               [--scan-runs N] [--copy-runs N] [--files N] [--home-dirs N]
//               [--peers mc,vifm,nnn] [--skip idle,handover,scan,copy] [--keep]
//               [--zol PATH]
//
// Every program gets a home of its own holding the same fixture: a directory
// of --files files (2000) it starts in, beside a home-like tree of
// --home-dirs directories (2000, most of them hidden), and runs in an 80 x 25
// pseudo-terminal of ours, TERM=xterm-256color, its questions to the terminal
// answered as xterm answers them. One run of each comes first, uncounted
// (Zolix scans and keeps its tree then; the others make their settings).
//
// The cursor moves are DOWNs from the top of the list, each timed from its
// key to the last byte written before 30 ms of quiet (when the piece holding
// it was read, before our own terminal takes it in); a move that brings new
// names onto the screen counts as scrolling, the others as plain. Memory is
// read after the moves (smaps_rollup), idle cost over --idle-seconds with all
// programs waiting at once, the quit key is timed to the exit of the process
// started. Zolix alone: the hand-over round trip (E with a no-op editor, back
// to a complete frame), the tree scan of 4095 directories against
// `find -type d` and the copy of 1 GiB against dd and cp, in the temporary
// directory ($ZOL_BENCH_DIR, else /tmp).
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <locale.h>
#include <set>
#include <string>
#include <vector>

#include "figures.h"
#include "file_managers.h"
#include "handover_trips.h"
#include "home_fixture.h"
#include "split_list.h"
#include "library_rows.h"
#include "pty_rows.h"

namespace {

namespace fs = std::filesystem;
using peers::Goal;
using peers::ProgramRuns;
using peers::Row;

struct Options {
  peers::PtyOptions pty;
  int handover_rounds = 30, scan_runs = 7, copy_runs = 3, files = 2000, home_dirs = 2000;
  std::vector<std::string> peers = {"mc", "vifm", "nnn"};
  std::set<std::string> skip;
  bool keep = false;
  std::string zol = std::string(ZOL_PROGRAM_DIR) + "/ZOL.EXE";  // --zol: another build's, to compare
};

bool Parse(int argc, char** argv, Options* o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool more = i + 1 < argc;
    auto number = [&](int* to, int least) {
      *to = std::max(least, std::atoi(argv[++i]));
      return true;
    };
    if (a == "--keep") o->keep = true;
    else if (!more) return false;
    else if (a == "--runs") number(&o->pty.runs, 1);
    else if (a == "--idle-runs") number(&o->pty.idle_runs, 1);
    else if (a == "--idle-seconds") number(&o->pty.idle_seconds, 1);
    else if (a == "--handover-rounds") number(&o->handover_rounds, 1);
    else if (a == "--scan-runs") number(&o->scan_runs, 1);
    else if (a == "--copy-runs") number(&o->copy_runs, 1);
    else if (a == "--files") number(&o->files, 100);
    else if (a == "--home-dirs") number(&o->home_dirs, 0);
    else if (a == "--peers") o->peers = zolbench::SplitList(argv[++i]);
    else if (a == "--zol" && i + 1 < argc) o->zol = argv[++i];
    else if (a == "--skip") {
      for (const std::string& s : zolbench::SplitList(argv[++i])) {
        if (s != "idle" && s != "handover" && s != "scan" && s != "copy") return false;
        o->skip.insert(s);
      }
    } else return false;
  }
  return true;
}

// A row of one figure of every program.
Row FromRuns(const std::string& figure, const std::string& unit, const std::map<std::string, ProgramRuns>& runs,
             std::vector<double> ProgramRuns::*field, double scale = 1) {
  Row r{figure, unit, {}, {}, Goal::kNone, 1, "", "", 1};
  for (const auto& [name, pr] : runs) {
    std::vector<double> v;
    for (double x : pr.*field) v.push_back(x < 0 ? x : x * scale);
    if (!v.empty()) r.values[name] = v;
  }
  return r;
}

Row WithGoal(Row r, Goal g, double factor, const std::string& against, const std::string& text, int decimals = 1) {
  r.goal = g;
  r.factor = factor;
  r.against = against;
  r.goal_text = text;
  r.decimals = decimals;
  return r;
}

// A row of Zolix's own code against host tools.
Row FromSeries(const std::string& figure, const std::string& unit, const peers::Series& s) {
  Row r{figure, unit, {}, {}, Goal::kNone, 1, "", "", 1};
  for (const auto& [name, v] : s) {
    r.values[name] = v;
    if (name != "zol") r.references.push_back(name);
  }
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  const bool help = argc == 2 && std::strcmp(argv[1], "--help") == 0;
  if (help || !Parse(argc, argv, &o)) {
    std::fprintf(help ? stdout : stderr,
                 "usage: peers_bench [--runs N] [--idle-runs N] [--idle-seconds S] [--handover-rounds N]\n"
                 "                   [--scan-runs N] [--copy-runs N] [--files N] [--home-dirs N]\n"
                 "                   [--peers mc,vifm,nnn] [--skip idle,handover,scan,copy] [--keep]\n"
                 "                   [--zol PATH]\n");
    return help ? 0 : 2;
  }
  // Cell widths of the rebuilt screens are those of a UTF-8 terminal.
  if (!setlocale(LC_CTYPE, "C.UTF-8")) setlocale(LC_CTYPE, "");
  const std::string zol = fs::absolute(o.zol).string();
  std::vector<std::string> skipped;
  const std::vector<zolbench::FileManager> programs = zolbench::FileManagers(zol, o.peers, &skipped);
  std::vector<std::string> peerNames;
  for (const zolbench::FileManager& fm : programs)
    if (fm.name != "zol") peerNames.push_back(fm.name);

  const char* tmp = std::getenv("ZOL_BENCH_DIR");
  std::string tmpl = std::string(tmp ? tmp : "/tmp") + "/zol-peers-XXXXXX";
  if (!mkdtemp(tmpl.data())) {
    std::perror("mkdtemp");
    return 2;
  }
  const fs::path base = tmpl;
  peers::Homes homes;
  for (const zolbench::FileManager& fm : programs) {
    homes[fm.name] = base / fm.name;
    zolbench::MakeHome(homes[fm.name], o.home_dirs, o.files);
  }

  std::fprintf(stderr, "peers_bench: %d runs of each in the terminal ...\n", o.pty.runs);
  std::map<std::string, ProgramRuns> runs;
  peers::TimedRuns(programs, homes, o.pty, &runs);
  if (!o.skip.count("idle")) {
    std::fprintf(stderr, "peers_bench: idle, %d x %d s ...\n", o.pty.idle_runs, o.pty.idle_seconds);
    peers::IdleRuns(programs, homes, o.pty, &runs);
  }
  std::vector<std::string> problems;
  std::vector<double> trips;
  if (!o.skip.count("handover")) {
    std::fprintf(stderr, "peers_bench: hand-over, %d rounds ...\n", o.handover_rounds);
    zolbench::HandOverPlan plan;
    plan.zol = zol;
    plan.dir = homes.at("zol");
    plan.stamps = base / "stamps";
    plan.env = zolbench::Environment(plan.dir);
    plan.env.push_back(std::string("EDITOR=") + NOOP_EDITOR);
    plan.env.push_back("HANDOVER_STAMPS=" + plan.stamps.string());
    plan.rounds = o.handover_rounds;
    std::string error;
    trips = zolbench::HandOverTrips(plan, &error);
    if (!error.empty()) problems.push_back("hand-over: " + error);
  }
  peers::Series scan, copy;
  if (!o.skip.count("scan")) {
    std::fprintf(stderr, "peers_bench: tree scan, %d runs ...\n", o.scan_runs);
    std::string error;
    scan = peers::ScanRuns(base / "scan", o.scan_runs, &error);
    if (!error.empty()) problems.push_back("tree scan: " + error);
  }
  if (!o.skip.count("copy")) {
    std::fprintf(stderr, "peers_bench: copy of 1 GiB, %d runs ...\n", o.copy_runs);
    std::string error;
    copy = peers::CopyRuns(base / "copy", o.copy_runs, &error);
    if (!error.empty()) problems.push_back("copy: " + error);
  }

  constexpr double kMb = 1.0 / 1024;  // KiB -> MiB
  std::vector<Row> rows;
  rows.push_back(WithGoal(FromRuns("start to the first complete frame", "ms", runs, &ProgramRuns::frame_ms),
                          Goal::kTimesBestOf, 1.5, "nnn", "1.5 x nnn"));
  rows.push_back(WithGoal(FromRuns("bytes per cursor move, plain", "B", runs, &ProgramRuns::plain_bytes),
                          Goal::kTimesBestOf, 1, "mc", "mc's", 0));
  rows.push_back(WithGoal(FromRuns("bytes per cursor move that scrolls", "B", runs, &ProgramRuns::scroll_bytes),
                          Goal::kTimesBestOf, 1, "mc", "mc's", 0));
  rows.push_back(WithGoal(FromRuns("key to the last byte written", "ms", runs, &ProgramRuns::key_ms),
                          Goal::kTimesBestOf, 1, "nnn", "nnn's", 2));
  rows.push_back(WithGoal(FromRuns("memory PSS, ZOLMAIN.EXE / the program", "MiB", runs, &ProgramRuns::pss_kb, kMb),
                          Goal::kTimesBestOf, 1, "nnn", "nnn's", 2));
  rows.push_back(WithGoal(FromRuns("memory RSS, ZOLMAIN.EXE / the program", "MiB", runs, &ProgramRuns::rss_kb, kMb),
                          Goal::kNone, 1, "", "", 2));
  rows.push_back(WithGoal(FromRuns("memory PSS, launcher ZOL.EXE", "MiB", runs, &ProgramRuns::launcher_pss_kb, kMb),
                          Goal::kAtMost, 1, "", "1 MiB", 2));
  rows.push_back(WithGoal(FromRuns("memory RSS, launcher ZOL.EXE", "MiB", runs, &ProgramRuns::launcher_rss_kb, kMb),
                          Goal::kNone, 1, "", "", 2));
  if (!o.skip.count("idle")) {
    rows.push_back(WithGoal(FromRuns("idle wake-ups per 10 s", "", runs, &ProgramRuns::idle_wakeups), Goal::kAtMost,
                            10.0 / 60, "", "1 a minute = 0.17"));
    rows.push_back(WithGoal(FromRuns("idle CPU per 10 s", "ms", runs, &ProgramRuns::idle_cpu_ms), Goal::kAtMost, 0,
                            "", "0", 2));
  }
  rows.push_back(WithGoal(FromRuns("quit key to exit", "ms", runs, &ProgramRuns::exit_ms), Goal::kTimesBestOf, 1,
                          "nnn", "nnn's", 2));
  if (!trips.empty()) {
    Row r{"hand-over round trip, E with a no-op editor", "ms", {{"zol", trips}}, {}, Goal::kAtMost, 15, "",
          "under 15 ms", 2};
    rows.push_back(r);
  }
  if (!scan.empty())
    rows.push_back(WithGoal(FromSeries("tree scan of 4095 directories", "ms", scan), Goal::kTimesBestOf, 1.3,
                            "find -type d", "1.3 x find"));
  if (!copy.empty())
    rows.push_back(WithGoal(FromSeries("copy of 1 GiB, " + peers::FileSystemOf(base) + ", warm cache", "s", copy),
                            Goal::kTimesBestOf, 1 / 0.9, "dd bs=64k", "time of dd / 0.9", 3));

  std::printf("Zolix beside its peers: 80 x 25 pty, TERM=xterm-256color, xterm's answers; a directory of %d files "
              "beside a home-like tree of %d directories; %d runs each after one uncounted (idle: %d x %d s, all at "
              "once; hand-over: %zu rounds). Cells: median (min-max) over the runs; lower is better everywhere.\n\n",
              o.files, o.home_dirs, o.pty.runs, o.pty.idle_runs, o.pty.idle_seconds, trips.size());
  peers::PrintTable(rows, peerNames);
  for (const std::string& s : skipped) std::printf("\n%s\n", s.c_str());
  for (const auto& [name, pr] : runs)
    if (pr.failed) problems.push_back(std::to_string(pr.failed) + " failed run(s) of " + pr.failure);
  for (const std::string& p : problems) std::printf("\n%s\n", p.c_str());
  if (o.keep) std::printf("\nkept %s\n", base.c_str());
  else fs::remove_all(base);
  return problems.empty() ? 0 : 1;
}
