// rmDir of a tree of 10,000 files in 500 directories against `rm -r` over
// the same tree, and Cpydir of such a tree against `cp -r`, in the same run;
// each is given a fresh tree (and a fresh destination).
//
// Run: build/bench/rmdir/rmdir_bench  (counters: ms per rmDir, ms per rm -r
// and rmdir_over_rm; ms per Cpydir, ms per cp -r and cpydir_over_cp).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../support/bench_machine.h"
#include "core/keycodes.h"
#include "core/panelstate.h"
#include "core/paths.h"
#include "fileops/dircopy.h"
#include "fileops/rmdir.h"
#include "platform/dos/dos.h"
#include "platform/kbdbios/kbdbios.h"
#include "tree/dirtree.h"
#include "tree/treefile.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kDirectories = 500;
constexpr int kFilesEach = 20;

// RETURN whenever the program waits for a key: the switches as they stand
// (directory, subtree), then the closing message.
class ReturnKeys : public platform::KbdSource {
 public:
  bool Poll(int timeout_ms) override {
    if (timeout_ms > 0 && platform::KbdBufferCount() == 0) platform::KbdPush(uint16_t(0x1C << 8 | 0x0D));
    return true;
  }
};

void MakeTree(const fs::path& top) {
  char name[32];
  for (int d = 0; d < kDirectories; ++d) {
    std::snprintf(name, sizeof name, "D%03d", d);
    const fs::path dir = top / name;
    fs::create_directories(dir);
    for (int f = 0; f < kFilesEach; ++f) {
      std::snprintf(name, sizeof name, "F%02d.TXT", f);
      std::ofstream(dir / name) << "some bytes of a file";
    }
  }
}

double ToolMs(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const auto t0 = std::chrono::steady_clock::now();
  pid_t pid;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// One benchmark's run: a directory of its own with drive C: in it, RETURN
// for every question; Finish reports the times per iteration and their ratio.
struct BenchRun {
  explicit BenchRun(void (*settings)(zol::ConfigBlock&) = nullptr) {
    char tmpl[] = "/tmp/zol-dirs-bench-XXXXXX";
    if (!mkdtemp(tmpl)) std::abort();
    root = tmpl;
    setenv("XDG_CACHE_HOME", (root / "cache").c_str(), 1);
    drive = root / "drive";
    fs::create_directories(drive);
    zol::bench::StartOn(drive, settings);
    platform::KbdSetSource(&keys);
  }
  void Finish(benchmark::State& state, const char* ours, double oursMs, const char* tool, double toolMs,
              const char* ratio) {
    platform::KbdSetSource(nullptr);
    const double n = double(state.iterations());
    state.counters[ours] = oursMs / n;
    state.counters[tool] = toolMs / n;
    state.counters[ratio] = toolMs > 0 ? oursMs / toolMs : 0;
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  fs::path root, drive;
  ReturnKeys keys;
};

void BM_RemoveDirectories10000Files(benchmark::State& state) {
  BenchRun run;
  const fs::path& root = run.root;
  const fs::path& drive = run.drive;
  double rmdirMs = 0, rmMs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    MakeTree(drive / "T");
    platform::DosChangeDir("C:\\T");
    zol::ReadCurrentPath(zol::g_Panel.currentPath);
    zol::RebuildTree(0, zol::kRebuildScanOnly);
    if (zol::g_TreeCount != kDirectories + 1) state.SkipWithError("the scan missed directories");
    state.ResumeTiming();
    const auto t0 = std::chrono::steady_clock::now();
    zol::RemoveDirectories(0);
    rmdirMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    state.PauseTiming();
    if (fs::exists(drive / "T")) state.SkipWithError("rmDir left the tree");
    MakeTree(root / "copy");
    rmMs += ToolMs({"rm", "-r", (root / "copy").string()});
    state.ResumeTiming();
  }
  run.Finish(state, "rmdir_ms", rmdirMs, "rm_ms", rmMs, "rmdir_over_rm");
}
BENCHMARK(BM_RemoveDirectories10000Files)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_CopyDirectories10000Files(benchmark::State& state) {
  // The list of 501 paths needs more than the 290 bytes left after a saved screen.
  BenchRun run([](zol::ConfigBlock& c) { c.TextBackup = 0; });
  const fs::path& root = run.root;
  const fs::path& drive = run.drive;
  MakeTree(drive / "T");
  double cpydirMs = 0, cpMs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(drive / "OUT");
    fs::remove_all(root / "cp-out");
    fs::create_directories(drive / "OUT");
    platform::DosChangeDir("C:\\T");
    zol::ReadCurrentPath(zol::g_Panel.currentPath);
    zol::RebuildTree(0, zol::kRebuildScanOnly);
    int16_t top = 0;  // T's node: OUT is a node of the tree too
    while (top < zol::g_TreeCount && std::strcmp(zol::NodeAt(top).name, "T") != 0) ++top;
    state.ResumeTiming();
    const auto t0 = std::chrono::steady_clock::now();
    const uint8_t prepared = zol::PrepareDirCopy(top);
    platform::DosChangeDir("C:\\OUT");
    zol::ReadCurrentPath(zol::g_Panel.currentPath);
    zol::CopyDirectories(0, zol::g_Panel.currentPath);
    cpydirMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    state.PauseTiming();
    if (prepared != zol::kCodeDriveSelect || !fs::exists(drive / "OUT" / "D499" / "F19.TXT")) {
      state.SkipWithError("Cpydir was not set up or left files out");
      break;
    }
    cpMs += ToolMs({"cp", "-r", (drive / "T").string(), (root / "cp-out").string()});
    state.ResumeTiming();
  }
  run.Finish(state, "cpydir_ms", cpydirMs, "cp_ms", cpMs, "cpydir_over_cp");
}
BENCHMARK(BM_CopyDirectories10000Files)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
