/*
 * Runs each program in a pseudo-terminal and adds the figures of each run to its ProgramRuns.
 * Timed runs go one after another, while idle runs put the programs of a round side by side, one
 * thread each. Both build a plan whose probe reads figures from the live process, then take the
 * rest from the result once RunOnce returns.
 */
#include "pty_rows.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "figures.h"
#include "home_fixture.h"
#include "proc_stats.h"

namespace peers {

namespace {

using zolbench::FileManager;
using zolbench::RunPlan;
using zolbench::RunResult;

constexpr char kDown[] = "\x1b[B";
constexpr char kZolMain[] = "ZOLMAIN.EXE";

double Mean(const std::vector<double>& v) {
  // A run in which no move scrolled has no mean, and -1 marks it as not measured.
  if (v.empty()) return -1;
  double sum = 0;
  for (double x : v) sum += x;
  return sum / double(v.size());
}

void NoteFailure(const std::string& name, const RunResult& r, ProgramRuns* runs) {
  ++runs->failed;
  // Only the first failure keeps its text and screen; later ones just raise the count.
  if (runs->failure.empty()) runs->failure = name + ": " + r.error + "; its screen:\n" + r.screen;
}

// The cursor moves of one run: bytes of the plain and the scrolling ones
// (their means) and the time of each to its last byte (their median).
void Moves(const RunResult& r, size_t setup, ProgramRuns* runs) {
  std::vector<double> plain, scroll, ms;
  // The first move has no screen before it to compare with unless a set-up key came first.
  for (size_t i = std::max<size_t>(setup, 1); i < r.key_screens.size(); ++i) {
    ms.push_back(r.key_ms[i]);
    // With two set-up keys the loop starts at index 2 and compares with screen 1, the one the last
    // set-up key left.
    const bool scrolled = zolbench::FixtureNames(r.key_screens[i]) != zolbench::FixtureNames(r.key_screens[i - 1]);
    (scrolled ? scroll : plain).push_back(double(r.key_bytes[i]));
  }
  // Each run adds one number per figure, so the range in the table is between runs, not between
  // single moves.
  runs->plain_bytes.push_back(Mean(plain));
  runs->scroll_bytes.push_back(Mean(scroll));
  runs->key_ms.push_back(Summarise(ms).median);
}

void TimedRun(const FileManager& fm, const std::filesystem::path& home, const PtyOptions& o, ProgramRuns* runs) {
  RunPlan plan = zolbench::FramePlan(fm, home, zolbench::Answering::kXterm, 50, 200);
  plan.keys = fm.to_files;
  for (int i = 0; i < o.moves; ++i) plan.keys.push_back(kDown);
  zolbench::Memory main, launcher;
  const bool zol = fm.name == "zol";
  // The probe fills main and launcher by reference, so they are read only after RunOnce has
  // returned. For zol the started process is the launcher, and the program itself is searched for
  // among its descendants.
  plan.probe = [&](int pid, zolbench::Master&) {
    if (!zol) {
      main = zolbench::ReadMemory(pid);
      return;
    }
    launcher = zolbench::ReadMemory(pid);
    if (const int child = zolbench::FindDescendant(pid, kZolMain)) main = zolbench::ReadMemory(child);
  };
  zolbench::Forget(fm, home);
  const RunResult r = zolbench::RunOnce(plan);
  if (!r.framed || !r.ended) NoteFailure(fm.name, r, runs);
  // Frame and exit are judged apart: a run that framed but did not end keeps its frame time and
  // adds -1 for the exit.
  runs->frame_ms.push_back(r.framed ? r.frame_ms : -1);
  runs->exit_ms.push_back(r.ended ? r.exit_ms : -1);
  runs->pss_kb.push_back(double(main.pssKb));
  runs->rss_kb.push_back(double(main.rssKb));
  // Other programs have no launcher, and the -1 makes their cells print "-".
  runs->launcher_pss_kb.push_back(zol ? double(launcher.pssKb) : -1);
  runs->launcher_rss_kb.push_back(zol ? double(launcher.rssKb) : -1);
  if (r.framed) Moves(r, fm.to_files.size(), runs);
}

void IdleRun(const FileManager& fm, const std::filesystem::path& home, int seconds, ProgramRuns* runs) {
  RunPlan plan = zolbench::FramePlan(fm, home, zolbench::Answering::kXterm, 50, 200);
  zolbench::Activity a, b;
  double wall = 0;
  plan.probe = [&](int pid, zolbench::Master& terminal) {
    terminal.ReadFor(1000);  // what the start leaves to do after its frame is not idling
    // One list of processes serves both readings, so that their difference compares like with
    // like.
    const std::vector<int> pids = zolbench::ProcessTree(pid);
    a = zolbench::ReadActivity(pids);
    const auto t0 = std::chrono::steady_clock::now();
    terminal.ReadFor(seconds * 1000);
    b = zolbench::ReadActivity(pids);
    wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  };
  zolbench::Forget(fm, home);
  const RunResult r = zolbench::RunOnce(plan);
  // Unlike a timed run, an incomplete idle run adds no sample at all. The test of wall also keeps
  // the divisions below from dividing by zero.
  if (!r.framed || !a.ok || !b.ok || wall <= 0) {
    NoteFailure(fm.name + " (idle)", r, runs);
    return;
  }
  // Scaled to 10 s by the measured time: 3 wake-ups in 30 s count as 1, and 6,000,000 ns of CPU in
  // 30 s as 2 ms.
  runs->idle_wakeups.push_back(double(b.wakeups - a.wakeups) * 10 / wall);
  runs->idle_cpu_ms.push_back(double(b.cpuNs - a.cpuNs) / 1e6 * 10 / wall);
}

}  // namespace

void TimedRuns(const std::vector<FileManager>& programs, const Homes& homes, const PtyOptions& o,
               std::map<std::string, ProgramRuns>* out) {
  for (const FileManager& fm : programs) {
    // Dropped after the run, along with any failure noted in it.
    ProgramRuns warmup;
    TimedRun(fm, homes.at(fm.name), o, &warmup);
  }
  for (int round = 0; round < o.runs; ++round) {
    for (const FileManager& fm : programs) TimedRun(fm, homes.at(fm.name), o, &(*out)[fm.name]);
  }
}

void IdleRuns(const std::vector<FileManager>& programs, const Homes& homes, const PtyOptions& o,
              std::map<std::string, ProgramRuns>* out) {
  for (const FileManager& fm : programs) (*out)[fm.name];  // every entry made before the threads
  for (int round = 0; round < o.idle_runs; ++round) {
    std::vector<std::thread> all;
    // The threads share the map without inserting into it, and each writes to the entry of its
    // program's name, so the names have to be distinct.
    for (const FileManager& fm : programs)
      all.emplace_back(IdleRun, std::cref(fm), std::cref(homes.at(fm.name)), o.idle_seconds, &out->at(fm.name));
    // Joined before the vector goes, since destroying a joinable std::thread ends the process; it
    // also keeps the rounds from overlapping.
    for (std::thread& t : all) t.join();
  }
}

}  // namespace peers
