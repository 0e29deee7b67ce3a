// Launcher restart cost, and a start of the real file manager over a kept tree.
//
// Launcher restart cost: the time from one run of the file manager ending
// with request 1 and an empty command list to the start of the next run,
// as the stand-in for ZOLMAIN.EXE stamps them (CLOCK_MONOTONIC). Reference
// in the same run: the same gap when a bare loop starts the stand-in again
// at once (posix_spawn + wait), the floor any launcher has to pay.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../common/home_tree.h"

extern char** environ;

namespace {

constexpr int kRestarts = 200;

struct World {
  std::string root, prog, fx, drive;
  World() {
    char templ[] = "/tmp/zol-launcher-bench-XXXXXX";
    root = mkdtemp(templ);
    prog = root + "/prog";
    fx = root + "/fx";
    drive = root + "/drive";
    for (const std::string& d : {prog, fx, drive, root + "/emm", root + "/xdg"}) mkdir(d.c_str(), 0700);
    std::filesystem::copy_file(ZOL_EXE, prog + "/ZOL.EXE");
    std::filesystem::create_symlink(FIXTURE_EXE, prog + "/ZOLMAIN.EXE");
    setenv("FIXTURE_DIR", fx.c_str(), 1);
    setenv("FIXTURE_QUIET", "1", 1);
    setenv("FIXTURE_TIMES", "1", 1);
    setenv("ZOL_EMM_DIR", (root + "/emm").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (root + "/xdg").c_str(), 1);
    setenv("ZOL_DRIVES", ("C=" + drive).c_str(), 1);
    unsetenv("ZOL");
  }
  ~World() {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  void Reset() {
    std::filesystem::remove(fx + "/count");
    std::filesystem::remove(fx + "/times");
  }
  // Gaps between an "exit" stamp and the next "start" stamp, in nanoseconds.
  std::vector<long long> Gaps() const {
    std::ifstream f(fx + "/times");
    std::string what;
    long long t = 0, last_exit = -1;
    std::vector<long long> gaps;
    while (f >> what >> t) {
      if (what == "start" && last_exit >= 0) gaps.push_back(t - last_exit);
      if (what == "exit") last_exit = t;
    }
    return gaps;
  }
};

int Spawn(const std::string& path, std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

double Median(std::vector<long long> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return double(v[v.size() / 2]);
}

double Percentile(std::vector<long long> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return double(v[size_t(p * double(v.size() - 1))]);
}

// The floor: the stand-in started again at once by a bare loop. It needs a
// machine to attach to, which only a launcher makes, so it is given none and
// stops at its argument check after stamping "start"; the loop stamps its
// "exit" itself right after the wait.
double ReferenceGap(World& w) {
  w.Reset();
  std::string fixture = FIXTURE_EXE;
  std::vector<long long> gaps;
  for (int i = 0; i < kRestarts; ++i) {
    Spawn(fixture, {"ZOLMAIN.EXE"});
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    std::ofstream(w.fx + "/times", std::ios::app) << "exit " << (ts.tv_sec * 1000000000LL + ts.tv_nsec) << "\n";
  }
  return Median(w.Gaps());
}

void BM_LauncherRestart(benchmark::State& state) {
  World w;
  setenv("FIXTURE_RUNS", std::to_string(kRestarts + 1).c_str(), 1);
  double median = 0, p90 = 0;
  for (auto _ : state) {
    w.Reset();
    std::string exe = w.prog + "/ZOL.EXE";
    if (Spawn(exe, {exe}) != 0) {
      state.SkipWithError("the launcher failed");
      return;
    }
    std::vector<long long> gaps = w.Gaps();
    if (gaps.size() != size_t(kRestarts)) {
      state.SkipWithError("the stand-in did not run as often as asked");
      return;
    }
    median = Median(gaps);
    p90 = Percentile(gaps, 0.9);
    state.SetIterationTime(median * 1e-9);
  }
  unsetenv("FIXTURE_RUNS");
  double reference = ReferenceGap(w);
  state.counters["median_ms"] = median * 1e-6;
  state.counters["p90_ms"] = p90 * 1e-6;
  state.counters["bare_spawn_ms"] = reference * 1e-6;
  state.counters["ratio_to_bare_spawn"] = reference > 0 ? median / reference : 0;
}
BENCHMARK(BM_LauncherRestart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// A start of the real ZOL.EXE and ZOLMAIN.EXE, drawing nothing, up to the
// first wait for a key (where the empty key script ends the run), in a home
// of 20,000 directories whose tree file is kept from the run before: what a
// restart after a hand-over costs over such a tree, since no scan is made.
// Reference in the same run: the same start in an empty home.
double StartMs(const std::string& home, const std::string& base) {
  const std::string exe = std::string(ZOL_EXE);
  std::vector<std::string> env = {"HOME=" + home,
                                  "XDG_CACHE_HOME=" + base + "/cache",
                                  "XDG_RUNTIME_DIR=" + base + "/run",
                                  "ZOL_EMM_DIR=" + base + "/emm",
                                  "ZOL_TERMINAL=none",
                                  "ZOL_KEYS=" + base + "/none.keys",
                                  "LANG=C.UTF-8",
                                  "PATH=/usr/bin:/bin"};
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string arg0 = exe;
  char* argv[] = {arg0.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::string cwd = home + "/files";
  posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
  timespec t0, t1;
  clock_gettime(CLOCK_MONOTONIC, &t0);
  pid_t pid = 0;
  if (posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv, envp.data()) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  clock_gettime(CLOCK_MONOTONIC, &t1);
  posix_spawn_file_actions_destroy(&actions);
  return double(t1.tv_sec - t0.tv_sec) * 1e3 + double(t1.tv_nsec - t0.tv_nsec) * 1e-6;
}

void BM_StartOverAKeptTreeOf20000Directories(benchmark::State& state) {
  char templ[] = "/tmp/zol-start-bench-XXXXXX";
  const std::string base = mkdtemp(templ);
  for (const char* d : {"/cache", "/run", "/emm", "/big/files", "/small/files"})
    std::filesystem::create_directories(base + d);
  std::filesystem::permissions(base + "/run", std::filesystem::perms::owner_all);
  std::ofstream(base + "/none.keys") << "\n";
  for (const char* home : {"/big/files/note.txt", "/small/files/note.txt"}) std::ofstream(base + home) << "x\n";
  zolbench::MakeHomeTree(base + "/big", 20000);
  const double firstMs = StartMs(base + "/big", base);  // scans, and keeps the tree
  StartMs(base + "/small", base);
  std::vector<long long> big, small;
  for (auto _ : state) {
    for (int i = 0; i < 20; ++i) {
      big.push_back((long long)(StartMs(base + "/big", base) * 1e6));
      small.push_back((long long)(StartMs(base + "/small", base) * 1e6));
    }
    state.SetIterationTime(Median(big) * 1e-9);
  }
  state.counters["kept_tree_ms"] = Median(big) * 1e-6;
  state.counters["empty_home_ms"] = Median(small) * 1e-6;
  state.counters["first_start_with_scan_ms"] = firstMs;
  state.counters["ratio_to_empty_home"] = Median(small) > 0 ? Median(big) / Median(small) : 0;
  std::error_code ec;
  std::filesystem::remove_all(base, ec);
}
BENCHMARK(BM_StartOverAKeptTreeOf20000Directories)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
