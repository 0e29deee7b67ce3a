// The browser's heavy work: reading, sorting and drawing a directory of
// FilesMax (2047) files, and scanning a drive of TreeMax (4095) directories
// and one of more than that, against `find -type d` over the same tree in the
// same run.
//
// Run: build/bench/browse/browse_bench  (counters: ms per scan, ms per find,
// and scan_over_find, the ratio of the two).
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../common/home_tree.h"

#include "../support/bench_machine.h"
#include "../support/host_command.h"
#include "../support/tree_4095.h"
#include "common/configblock.h"
#include "core/launcherblock.h"
#include "core/panelstate.h"
#include "core/loop/startup.h"
#include "panel/filelist.h"
#include "panel/filepane.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_walk.h"
#include "platform/memory/machine_state.h"
#include "platform/vram/vram.h"
#include "tree/dirtree.h"
#include "tree/sort.h"
#include "tree/treefile.h"

namespace {

namespace fs = std::filesystem;

fs::path g_Root;

using zol::bench::StartWithLargestLists;

fs::path FreshDir(const char* name) {
  if (g_Root.empty()) {
    char tmpl[] = "/tmp/zol-browse-bench-XXXXXX";
    if (!mkdtemp(tmpl)) std::abort();
    g_Root = tmpl;
    setenv("XDG_CACHE_HOME", (g_Root / "cache").c_str(), 1);
  }
  fs::path p = g_Root / name;
  fs::create_directories(p);
  return p;
}

void BM_ReadSortDraw2047Files(benchmark::State& state) {
  static const fs::path dir = [] {
    fs::path d = FreshDir("files");
    for (int i = 0; i < 2047; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "F%04d.%s", (i * 7919) % 2047, i % 3 ? "TXT" : "C");
      std::ofstream(d / name) << std::string(size_t(i % 50), 'x');
    }
    return d;
  }();
  StartWithLargestLists(dir);
  const uint8_t byName[4] = {zol::kSortName, 0, 0, 0};
  for (auto _ : state) {
    int16_t n = zol::ReadFileList("*.*", zol::Cfg().Attribute | 0x10);
    zol::g_FileList.byteTotal = zol::SumFileSizes();
    zol::g_FileList.listHead = 0;
    zol::SortFiles(&zol::g_FileList.listHead, byName);
    int16_t row = 0;
    zol::ShowFilePane(&row, zol::g_FileList.listHead);
    if (n != 2047) state.SkipWithError("not every file was read");
  }
  state.counters["files"] = 2047;
}
BENCHMARK(BM_ReadSortDraw2047Files)->Unit(benchmark::kMillisecond);

// Scans of `dir` against find (over the same tree, unless told what to
// give it); each scan must give `nodes`.
void TimeScans(benchmark::State& state, const fs::path& dir, int16_t nodes, std::vector<std::string> findArgs = {}) {
  StartWithLargestLists(dir);
  if (findArgs.empty()) findArgs = {dir.string(), "-type", "d"};
  findArgs.insert(findArgs.begin(), "find");
  double scanMs = 0, findMs = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    zol::RebuildTree(0, zol::kRebuildScanOnly);
    const auto t1 = std::chrono::steady_clock::now();
    scanMs += std::chrono::duration<double, std::milli>(t1 - t0).count();
    if (zol::g_TreeCount != nodes) state.SkipWithError("the scan missed directories");
    state.PauseTiming();
    findMs += zolbench::RunQuietMs(findArgs);
    state.ResumeTiming();
  }
  const double n = double(state.iterations());
  state.counters["scan_ms"] = scanMs / n;
  state.counters["find_ms"] = findMs / n;
  state.counters["scan_over_find"] = findMs > 0 ? scanMs / findMs : 0;
}

void BM_ScanTree4095Directories(benchmark::State& state) {
  // 15 directories, each with 16, each of those with 16: 4095 in all.
  static const fs::path dir = [] {
    fs::path d = FreshDir("tree");
    zolbench::MakeTree4095(d, false);
    return d;
  }();
  TimeScans(state, dir, zolbench::kTree4095);
}
BENCHMARK(BM_ScanTree4095Directories)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_ScanTreeBeyondTreeMax(benchmark::State& state) {
  // A home of sorts: 50 plain directories and a hidden cache of 5000, more
  // than the tree holds; the tree keeps the plain ones and fills up with the cache.
  static const fs::path dir = [] {
    fs::path d = FreshDir("home");
    char rel[32];
    for (int i = 0; i < 50; ++i) fs::create_directories(d / ("P" + std::to_string(i)));
    for (int i = 0; i < 5000; ++i) {
      std::snprintf(rel, sizeof rel, ".cache/h%d", i);
      fs::create_directories(d / rel);
    }
    return d;
  }();
  TimeScans(state, dir, 4095);
}
BENCHMARK(BM_ScanTreeBeyondTreeMax)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// A home of 20,000 directories, most of them hidden, far more than the tree
// holds: the scan reads the levels that fit and stops where the tree is
// full. find lists exactly the directories the scan read (each one alone,
// -maxdepth 1), so that both do the same reading.
void BM_ScanHomeOf20000Directories(benchmark::State& state) {
  static const fs::path dir = [] {
    fs::path d = FreshDir("home20000");
    zolbench::MakeHomeTree(d, 20000);
    return d;
  }();
  StartWithLargestLists(dir);
  std::vector<std::string> listed;
  platform::DosWalkRecordListed(&listed);
  zol::RebuildTree(0, zol::kRebuildScanOnly);
  platform::DosWalkRecordListed(nullptr);
  std::vector<std::string> args;
  for (const std::string& where : listed) args.push_back(where.empty() ? dir.string() : (dir / where).string());
  state.counters["dirs_read"] = double(args.size());
  for (const char* a : {"-maxdepth", "1", "-type", "d"}) args.push_back(a);
  TimeScans(state, dir, zol::kTreeMaxLimit, args);
}
BENCHMARK(BM_ScanHomeOf20000Directories)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  if (!g_Root.empty()) fs::remove_all(g_Root, ec);
  return 0;
}
