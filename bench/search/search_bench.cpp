// Sorting 2047 entries by two keys (comparisons and time), and the tree
// search over 4095 directories against `find -name` over the same tree in
// the same run.
//
// Run: build/bench/search/search_bench (counters: comparisons and
// comparisons_per_nlog2n; search_ms, find_ms and search_over_find).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "../support/bench_machine.h"
#include "../support/host_command.h"
#include "../support/tree_4095.h"
#include "core/panelstate.h"
#include "core/paths.h"
#include "fileops/find_files.h"
#include "panel/filelist.h"
#include "platform/dos/dos.h"
#include "tree/dirtree.h"
#include "tree/sort.h"
#include "tree/treefile.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kEntries = 2047;

// The fixed seed gives the same entries each time the library calls this again with another
// iteration count. The 2047 entries draw on 700 numbers and 2 extensions, at most 1400 names, so
// at least 647 of them repeat a name and leave the order to the size key.
void BM_Sort2047ByNameThenSizeDescending(benchmark::State& state) {
  std::mt19937 rng(20);
  for (int16_t i = 0; i < kEntries; ++i) {
    zol::FileEntry& e = zol::EntryAt(i);
    e = zol::FileEntry{};
    std::snprintf(e.name, sizeof e.name, "F%04u.%s", unsigned(rng() % 700), rng() % 2 ? "TXT" : "DOC");
    e.size = rng() % 100000;
  }
  zol::g_FileList.count = kEntries;
  const uint8_t keys[4] = {zol::kSortName, zol::kSortSize | zol::kSortDescending, 0, 0};
  uint64_t comparisons = 0;
  for (auto _ : state) {
    // Taking the difference across the call drops whatever earlier sorts left in the counter; the
    // last iteration's figure is the one reported.
    const uint64_t before = zol::g_SortComparisons;
    int16_t head = 0;
    benchmark::DoNotOptimize(zol::SortFiles(&head, keys));
    comparisons = zol::g_SortComparisons - before;
  }
  state.counters["comparisons"] = double(comparisons);
  // 2047 * log2(2047) is about 22,516, so that many comparisons would give 1.0.
  state.counters["comparisons_per_nlog2n"] = double(comparisons) / (kEntries * std::log2(double(kEntries)));
}
BENCHMARK(BM_Sort2047ByNameThenSizeDescending)->Unit(benchmark::kMicrosecond);

void BM_SearchTree4095Directories(benchmark::State& state) {
  char tmpl[] = "/tmp/zol-search-bench-XXXXXX";
  if (!mkdtemp(tmpl)) std::abort();
  const fs::path root = tmpl;
  // The cache lies beside the drive, not in it, so that files put there add nothing to the tree
  // both searches walk.
  setenv("XDG_CACHE_HOME", (root / "cache").c_str(), 1);
  const fs::path drive = root / "drive";
  fs::create_directories(drive);
  zolbench::MakeTree4095(drive, true);
  zol::bench::StartOn(drive);
  platform::DosChangeDir("C:\\");
  zol::ReadCurrentPath(zol::g_Panel.currentPath);
  zol::RebuildTree(0, zol::kRebuildScanOnly);
  if (zol::g_TreeCount != zolbench::kTree4095) state.SkipWithError("the scan missed directories");
  // Twice 4095 is 8190, so even double the expected hits fit, and a surplus shows in the check
  // after the loop.
  std::vector<zol::SearchHit> hits(8192);
  double searchMs = 0, findMs = 0;
  int found = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    found = zol::SearchTree(hits.data(), int(hits.size()), "*.DOC");
    searchMs += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    // find runs with the timer paused: the library's own time covers the search alone, while the
    // two still alternate.
    state.PauseTiming();
    findMs += zolbench::RunQuietMs({"find", drive.string(), "-name", "*.DOC"});
    state.ResumeTiming();
  }
  if (found != zolbench::kTree4095) state.SkipWithError("the search missed hits");
  const double n = double(state.iterations());
  state.counters["search_ms"] = searchMs / n;
  state.counters["find_ms"] = findMs / n;
  state.counters["search_over_find"] = findMs > 0 ? searchMs / findMs : 0;
  std::error_code ec;
  fs::remove_all(root, ec);
}
// With the count fixed, the library does not repeat the tree building and the untimed find runs
// while looking for a count.
BENCHMARK(BM_SearchTree4095Directories)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
