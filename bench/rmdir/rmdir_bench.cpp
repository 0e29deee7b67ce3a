// rmDir of a tree of 10,000 files in 500 directories against `rm -r` over
// the same tree in the same run; each is given a fresh copy of the tree.
//
// Run: build/bench/rmdir/rmdir_bench  (counters: ms per rmDir, ms per rm -r,
// and rmdir_over_rm, the ratio of the two).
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

#include "../support/bench_machine.h"
#include "core/panelstate.h"
#include "core/paths.h"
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

double RmMs(const fs::path& dir) {
  const std::string path = dir.string();
  char* argv[] = {const_cast<char*>("rm"), const_cast<char*>("-r"), const_cast<char*>(path.c_str()), nullptr};
  const auto t0 = std::chrono::steady_clock::now();
  pid_t pid;
  if (posix_spawnp(&pid, "rm", nullptr, nullptr, argv, environ) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

void BM_RemoveDirectories10000Files(benchmark::State& state) {
  char tmpl[] = "/tmp/zol-rmdir-bench-XXXXXX";
  if (!mkdtemp(tmpl)) std::abort();
  const fs::path root = tmpl;
  setenv("XDG_CACHE_HOME", (root / "cache").c_str(), 1);
  const fs::path drive = root / "drive";
  fs::create_directories(drive);
  zol::bench::StartOn(drive);
  ReturnKeys keys;
  platform::KbdSetSource(&keys);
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
    rmMs += RmMs(root / "copy");
    state.ResumeTiming();
  }
  platform::KbdSetSource(nullptr);
  const double n = double(state.iterations());
  state.counters["rmdir_ms"] = rmdirMs / n;
  state.counters["rm_ms"] = rmMs / n;
  state.counters["rmdir_over_rm"] = rmMs > 0 ? rmdirMs / rmMs : 0;
  std::error_code ec;
  fs::remove_all(root, ec);
}
BENCHMARK(BM_RemoveDirectories10000Files)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
