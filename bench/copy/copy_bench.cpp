// CopyOneFile against the host's own tools, measured in the same run on the
// same file system (a directory under $ZOL_BENCH_DIR, else /tmp):
//   one 1 GiB file (page cache warm)    against dd bs=64k and cp --reflink=never
//   1,000 and 10,000 files of 4 KB    against cp -r, into one directory, with
//                                       8.3 names and with long names
//   a move of 1 GiB within one file system (a copy and a delete, as the
//   file manager moves) against mv
// Each figure is the best of three rounds (five, alternating, for the big
// file);
// the ratios are reference / ours (1.0: as fast as the reference; above:
// faster). Arguments choose parts: big, many, move (default: all).
#include <sys/stat.h>

#include <algorithm>
#include <array>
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

constexpr std::array<int, 2> kSmallFiles = {1000, 10000};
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

// The 8.3 names a search of dir shows, in its order.
std::vector<std::string> ShownNames(const std::string& dir) {
  std::vector<std::string> names;
  platform::DosDta dta{};
  for (int r = platform::DosFindFirst((dir + "\\*.*").c_str(), 0, &dta); r == 0; r = platform::DosFindNext(&dta))
    names.emplace_back(dta.name);
  std::sort(names.begin(), names.end());
  return names;
}

void Report(const char* what, double ours, const char* refName, double ref) {
  std::printf("%-38s ours %8.3f s   %-22s %8.3f s   ratio %.2f\n", what, ours, refName, ref, ref / ours);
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
  fs::create_directories(g_base / "src");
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
    // Each set is written once at its largest count; a smaller round copies
    // its first files. The long names go by the aliases a listing shows, as
    // the file manager copies them.
    struct Set {
      const char* dir;   // under src/ and dst/
      const char* kind;  // for the report
      std::string (*name)(int);
    };
    const Set sets[] = {
        {"MANY", "8.3 names", [](int i) {
           char n[16];
           std::snprintf(n, sizeof n, "F%05d.DAT", i);
           return std::string(n);
         }},
        {"LONG", "long names", [](int i) {
           char n[48];
           std::snprintf(n, sizeof n, "small file %05d of the set.txt", i);
           return std::string(n);
         }},
    };
    for (const Set& set : sets) {
      const fs::path src = g_base / "src" / set.dir, dst = g_base / "dst" / set.dir;
      fs::create_directories(src);
      for (int i = 0; i < kSmallFiles.back(); ++i)
        std::ofstream(src / set.name(i), std::ios::binary) << std::string(4096, char('a' + i % 26));
      std::vector<std::string> shown = ShownNames(std::string("C:\\") + set.dir);
      if (shown.size() != size_t(kSmallFiles.back())) {
        std::fprintf(stderr, "%s: %zu names shown\n", set.dir, shown.size());
        return 1;
      }
      for (const int files : kSmallFiles) {
        const double ours = Best(
            [&] {
              fs::remove_all(dst);
              fs::create_directories(dst);
            },
            [&] {
              for (int i = 0; i < files; ++i) {
                const std::string from = std::string("C:\\") + set.dir + "\\" + shown[size_t(i)];
                const std::string to = std::string("D:\\") + set.dir + "\\" + shown[size_t(i)];
                if (zol::CopyOneFile(to.c_str(), from.c_str(), zol::SameNameOverwrite) != 0) return false;
              }
              return true;
            });
        // cp -r of a directory holding just those files.
        const fs::path part_src = g_base / "src" / "part";
        fs::remove_all(part_src);
        fs::create_directories(part_src);
        for (int i = 0; i < files; ++i) fs::create_hard_link(src / set.name(i), part_src / set.name(i));
        const double cp = Best([&] { fs::remove_all(dst); }, [&] { return Shell("cp -r " + Q(part_src) + " " + Q(dst)); });
        fs::remove_all(part_src);
        char what[48];
        std::snprintf(what, sizeof what, "%d files of 4 KB, %s", files, set.kind);
        Report(what, ours, "cp -r", cp);
      }
    }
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
