// CopyOneFile against the host's own tools, measured in the same run on the
// same file system (a directory under $ZOL_BENCH_DIR, else /tmp):
//   one 1 GiB file (page cache warm)    against dd bs=64k and cp --reflink=never,
//                                       also on /dev/shm when it is a tmpfs with
//                                       room and no $ZOL_BENCH_DIR is given
//   10,000 files of 4 KB                against cp -r
//   a move of 1 GiB within one file system (a copy and a delete, as the
//   file manager moves) against mv
// Each figure is the best of three rounds (five, alternating, for the big
// file; one for the many small files);
// the ratios are reference / ours (1.0: as fast as the reference; above:
// faster). Arguments choose parts: big, many, move (default: all).
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "common/configblock.h"
#include "fileops/copy_engine.h"
#include "platform/dos/dos.h"
#include "platform/memory/machine_state.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr uint64_t kBigBytes = uint64_t(1) << 30;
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

void WriteBig(const fs::path& p) {
  std::ofstream out(p, std::ios::binary);
  std::vector<char> block(1 << 20);
  for (size_t i = 0; i < block.size(); ++i) block[i] = char(i * 7);
  for (uint64_t n = 0; n < kBigBytes; n += block.size()) out.write(block.data(), std::streamsize(block.size()));
}

void WarmCache(const fs::path& p) { Shell("cat " + Q(p) + " > /dev/null"); }

void Report(const std::string& what, double ours, const char* refName, double ref) {
  std::printf("%-34s ours %8.3f s   %-22s %8.3f s   ratio %.2f\n", what.c_str(), ours, refName, ref, ref / ours);
}

// A fresh directory under `parent` with C: over its src and D: over its dst.
bool MakeBase(const std::string& parent) {
  std::string tmpl = parent + "/zol-copy-bench-XXXXXX";
  if (!mkdtemp(tmpl.data())) return false;
  g_base = tmpl;
  fs::create_directories(g_base / "src" / "many");
  fs::create_directories(g_base / "dst");
  platform::DriveConfigs drives{};
  drives[2].present = true;
  drives[2].host_root = (g_base / "src").string();
  drives[3].present = true;
  drives[3].host_root = (g_base / "dst").string();
  return platform::DosInstallDrives(drives) == 0;
}

std::string FileSystemName(const std::string& dir) {
  struct statfs st {};
  if (statfs(dir.c_str(), &st) != 0) return "?";
  switch (uint64_t(st.f_type)) {
    case 0xEF53: return "ext4";
    case 0x01021994: return "tmpfs";
    case 0x58465342: return "xfs";
    case 0x9123683E: return "btrfs";
    default: {
      char hex[24];
      std::snprintf(hex, sizeof hex, "fs %llx", (unsigned long long)st.f_type);
      return hex;
    }
  }
}

// A tmpfs at `dir` with room for the file and its copy.
bool RoomyTmpfs(const std::string& dir) {
  struct statvfs v {};
  return FileSystemName(dir) == "tmpfs" && statvfs(dir.c_str(), &v) == 0 &&
         uint64_t(v.f_bavail) * v.f_frsize > 2 * kBigBytes + (kBigBytes / 2);
}

// Rounds alternate between the three, so that all see the same load of the machine.
void BigFile(const std::string& fsName) {
  const fs::path big = g_base / "src" / "BIG.BIN", bigOut = g_base / "dst" / "BIG.BIN";
  WriteBig(big);
  auto clear = [&] {
    fs::remove(bigOut);
    WarmCache(big);
  };
  double ours = 1e30, dd = 1e30, cp = 1e30;
  for (int i = 0; i < kBigRounds; ++i) {
    ours = std::min(ours, Best(clear, [] {
      return zol::CopyOneFile("D:\\BIG.BIN", "C:\\BIG.BIN", zol::SameNameOverwrite) == 0;
    }, 1));
    dd = std::min(dd, Best(clear, [&] {
      return Shell("dd if=" + Q(big) + " of=" + Q(bigOut) + " bs=64k status=none");
    }, 1));
    cp = std::min(cp, Best(clear, [&] { return Shell("cp --reflink=never " + Q(big) + " " + Q(bigOut)); }, 1));
  }
  Report("1 GiB file, " + fsName, ours, "dd bs=64k", dd);
  Report("1 GiB file, " + fsName, ours, "cp --reflink=never", cp);
  fs::remove(bigOut);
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
  const std::string parent = dir ? dir : "/tmp";
  if (platform::MachineCreate() != 0) return 1;
  zol::Cfg() = zol::ShippedConfig();
  if (part("big") && !dir && RoomyTmpfs("/dev/shm")) {
    if (!MakeBase("/dev/shm")) return 1;
    BigFile(FileSystemName("/dev/shm"));
    fs::remove_all(g_base);
  }
  if (!MakeBase(parent)) return 1;
  if (part("big")) BigFile(FileSystemName(parent));

  const fs::path big = g_base / "src" / "BIG.BIN", bigOut = g_base / "dst" / "BIG.BIN";
  if (part("move") && !fs::exists(big)) WriteBig(big);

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
      WarmCache(big);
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
