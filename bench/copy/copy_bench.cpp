// CopyOneFile against the host's own tools, measured in the same run on the
// same file system (a directory under $ZOL_BENCH_DIR, else /tmp):
//   one 1 GiB file (page cache warm)    against dd bs=64k and cp --reflink=never
//   10,000 files of 4 KB                against cp -r
//   a move of 1 GiB within one file system (a copy and a delete, as the
//   file manager moves) against mv
// Each figure is the best of three rounds (five, alternating, for the big
// file; one for the many small files);
// the ratios are reference / ours (1.0: as fast as the reference; above:
// faster). Arguments choose parts: big, many, move (default: all).
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "big_copy.h"
#include "fileops/copy_engine.h"
#include "platform/dos/dos.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kSmallFiles = 10000;
constexpr int kRounds = 3;
constexpr int kBigRounds = 5;

fs::path g_base;

double Best(const std::function<void()>& prepare, const std::function<bool()>& run, int rounds = kRounds) {
  double best = 1e30;
  for (int i = 0; i < rounds; ++i) {
    prepare();
    auto t0 = Clock::now();
    if (!run()) {
      std::fprintf(stderr, "a round failed\n");
      std::exit(1);
    }
    best = std::min(best, std::chrono::duration<double>(Clock::now() - t0).count());
  }
  return best;
}

bool Shell(const std::string& command) { return std::system(command.c_str()) == 0; }
std::string Q(const fs::path& p) { return "'" + p.string() + "'"; }

void Report(const char* what, double ours, const char* refName, double ref) {
  std::printf("%-34s ours %8.3f s   %-22s %8.3f s   ratio %.2f\n", what, ours, refName, ref, ref / ours);
}

}  // namespace

int main(int argc, char** argv) {
  auto part = [&](const char* name) {
    if (argc < 2) return true;
    for (int i = 1; i < argc; ++i)
      if (std::string(argv[i]) == name) return true;
    return false;
  };
  const char* dir = std::getenv("ZOL_BENCH_DIR");
  std::string tmpl = std::string(dir ? dir : "/tmp") + "/zol-copy-bench-XXXXXX";
  if (!mkdtemp(tmpl.data())) return 1;
  g_base = tmpl;
  fs::create_directories(g_base / "src" / "many");
  zolbench::BigCopy copier(g_base, part("big") || part("move"));
  if (!copier.ok()) return 1;
  const fs::path big = copier.source(), bigOut = copier.copy();
  if (part("big")) {
    // Rounds alternate between the three, so that all see the same load of the machine.
    double ours = 1e30, dd = 1e30, cp = 1e30;
    const auto best = [](double& so_far, double round) {
      if (round < 0) {
        std::fprintf(stderr, "a round failed\n");
        std::exit(1);
      }
      so_far = std::min(so_far, round);
    };
    for (int i = 0; i < kBigRounds; ++i) {
      best(ours, copier.Ours());
      best(dd, copier.Dd());
      best(cp, copier.Cp());
    }
    Report("1 GiB file", ours, "dd bs=64k", dd);
    Report("1 GiB file", ours, "cp --reflink=never", cp);
  }

  if (part("many")) {
    for (int i = 0; i < kSmallFiles; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "F%05d.DAT", i);
      std::ofstream(g_base / "src" / "many" / name, std::ios::binary) << std::string(4096, char('a' + i % 26));
    }
    const fs::path manyOut = g_base / "dst" / "MANY";
    auto clearMany = [&] {
      fs::remove_all(manyOut);
      fs::create_directories(manyOut);
    };
    const double oursMany = Best(
        clearMany,
        [] {
          for (int i = 0; i < kSmallFiles; ++i) {
            char src[32], dst[32];
            std::snprintf(src, sizeof src, "C:\\MANY\\F%05d.DAT", i);
            std::snprintf(dst, sizeof dst, "D:\\MANY\\F%05d.DAT", i);
            if (zol::CopyOneFile(dst, src, zol::SameNameOverwrite) != 0) return false;
          }
          return true;
        },
        1);
    const double cpMany = Best([&] { fs::remove_all(manyOut); },
                               [&] { return Shell("cp -r " + Q(g_base / "src" / "many") + " " + Q(manyOut)); });
    Report("10,000 files of 4 KB", oursMany, "cp -r", cpMany);
  }

  if (part("move")) {
    // A move within one file system: the source comes back before each round.
    const fs::path moved = g_base / "src" / "MOVED.BIN";
    auto restore = [&] {
      if (fs::exists(bigOut)) fs::rename(bigOut, big);
      zolbench::BigCopy::WarmCache(big);
    };
    const double oursMove = Best(restore, [] {
      return zol::CopyOneFile("D:\\BIG.BIN", "C:\\BIG.BIN", zol::SameNameOverwrite) == 0 &&
             platform::DosDelete("C:\\BIG.BIN") == 0;
    });
    const double mv = Best(
        [&] {
          restore();
          fs::remove(moved);
        },
        [&] { return Shell("mv " + Q(big) + " " + Q(moved)) && (fs::rename(moved, bigOut), true); });
    Report("move of 1 GiB, one file system", oursMove, "mv", mv);
  }

  fs::remove_all(g_base);
  return 0;
}
