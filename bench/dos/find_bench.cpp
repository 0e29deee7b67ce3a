// Find first + find next over 2047 files against a plain readdir + lstat
// loop over the same directory, reported as a ratio measured in the same run.
//
// Two figures: "fresh" right after the files were written (nothing about
// them may be remembered yet: every entry's extended attribute is read), and
// the settled state a user's directory is normally in.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/dos/dos.h"
#include "platform/memory/machine_state.h"

namespace {

using namespace platform;
using Clock = std::chrono::steady_clock;

std::string g_dir;
constexpr int kFiles = 2047;

int ReaddirLstat() {
  int n = 0;
  DIR* d = opendir(g_dir.c_str());
  while (struct dirent* e = readdir(d)) {
    struct stat st;
    std::string path = g_dir + "/" + e->d_name;
    if (lstat(path.c_str(), &st) == 0) ++n;
  }
  closedir(d);
  return n;
}

int FindAll() {
  int n = 0;
  DosDta dta{};
  for (int r = DosFindFirst("C:\\*.*", 0x37, &dta); r == 0; r = DosFindNext(&dta)) ++n;
  return n;
}

double Seconds(int (*f)(), int rounds) {
  auto t0 = Clock::now();
  for (int i = 0; i < rounds; ++i) benchmark::DoNotOptimize(f());
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

// Alternating rounds so that both loops see the same cache state of the host.
double Ratio(int rounds) {
  double ref = 0, ours = 0;
  for (int i = 0; i < rounds; ++i) {
    ref += Seconds(ReaddirLstat, 1);
    ours += Seconds(FindAll, 1);
  }
  return ours / ref;
}

void BM_ReaddirLstat(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ReaddirLstat());
  state.SetItemsProcessed(state.iterations() * kFiles);
}

void BM_FindFirstNext(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(FindAll());
  state.SetItemsProcessed(state.iterations() * kFiles);
}

void BM_FindOverReaddirRatio(benchmark::State& state) {
  double ratio = 0;
  for (auto _ : state) ratio = Ratio(20);
  state.counters["ratio"] = ratio;
}

BENCHMARK(BM_ReaddirLstat);
BENCHMARK(BM_FindFirstNext);
BENCHMARK(BM_FindOverReaddirRatio)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
  char tmpl[] = "/tmp/zol-dos-bench-XXXXXX";
  if (!mkdtemp(tmpl) || MachineCreate() != 0) return 1;
  g_dir = tmpl;
  for (int i = 0; i < kFiles; ++i) {
    std::string name = i % 8 == 0 ? "a longer file name " + std::to_string(i) + ".text"
                                  : "FILE" + std::to_string(i) + ".DAT";
    std::ofstream(g_dir + "/" + name) << i;
  }
  DriveConfigs drives{};
  drives[2].present = true;
  drives[2].host_root = g_dir;
  if (DosInstallDrives(drives) != 0 || DosSetCurrentDrive(2) != 0 || FindAll() != kFiles) return 1;

  std::printf("fresh directory: find/readdir+lstat ratio %.2f\n", Ratio(50));
  std::this_thread::sleep_for(std::chrono::milliseconds(2100));
  std::printf("settled directory: find/readdir+lstat ratio %.2f\n", Ratio(50));

  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove_all(g_dir);
  return 0;
}
