/*
 * Times the tree scan and the large copy against host commands, round by round. ScanRuns and
 * CopyRuns each hand a closure to InChild, which runs it in a child process, brings its series
 * back as text and rebuilds the map in the parent. Errors travel beside the series, so a caller
 * can receive both a message and the values measured before it.
 */
#include "library_rows.h"

#include <linux/magic.h>
#include <stdlib.h>
#include <sys/statfs.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <sstream>

#include "bench_machine.h"
#include "child_report.h"
#include "big_copy.h"
#include "host_command.h"
#include "tree/dirtree.h"
#include "tree/treefile.h"
#include "tree_4095.h"

namespace peers {

namespace fs = std::filesystem;

namespace {

constexpr char kFind[] = "find -type d";
constexpr char kDd[] = "dd bs=64k";
constexpr char kCp[] = "cp --reflink=never";

// Runs `work` in a child process: its series come back as lines of "name
// value value ...", its complaint as a line "error ...".
Series InChild(const std::function<Series(std::string*)>& work, std::string* error) {
  const zol::test::ChildReport report = zol::test::RunInChild([&] {
    std::string complaint;
    const Series s = work(&complaint);
    std::ostringstream text;
    for (const auto& [name, values] : s) {
      text << name;
      // The stream's default precision keeps six significant digits: 1234.5678 crosses as 1234.57.
      for (double v : values) text << '\t' << v;
      text << '\n';
    }
    if (!complaint.empty()) text << "error\t" << complaint << '\n';
    return text.str();
  });
  // Set before the text is read, so that a more exact "error" line from the child replaces it.
  // Series lines that did arrive are still kept.
  if (!report.started || !zol::test::EndedCleanly(report)) *error = "the child measuring it failed";
  Series s;
  std::istringstream lines(report.text);
  for (std::string line; std::getline(lines, line);) {
    // The separator is a tab because names such as "find -type d" contain spaces.
    const size_t tab = line.find('\t');
    const std::string name = line.substr(0, tab);
    if (name == "error") {
      *error = line.substr(tab + 1);
      continue;
    }
    // Without a tab, npos + 1 wraps to 0 and the name itself would be parsed as values; the test
    // gives an empty series instead.
    std::istringstream values(tab == std::string::npos ? "" : line.substr(tab + 1));
    std::vector<double>& v = s[name];
    for (double x; values >> x;) v.push_back(x);
  }
  return s;
}

}  // namespace

Series ScanRuns(const fs::path& dir, int runs, std::string* error) {
  return InChild(
      [&](std::string* complaint) {
        Series s;
        const fs::path drive = dir / "drive";
        fs::create_directories(drive);
        zolbench::MakeTree4095(drive, false);
        // Set in the child, this leaves the parent's environment as it was.
        setenv("XDG_CACHE_HOME", (dir / "cache").c_str(), 1);
        zol::bench::StartWithLargestLists(drive);
        for (int i = 0; i < runs; ++i) {
          const auto t0 = std::chrono::steady_clock::now();
          zol::RebuildTree(0, zol::kRebuildScanOnly);
          const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
          // A scan with another count did different work, so its time is not recorded and the
          // rounds stop, keeping the earlier ones.
          if (zol::g_TreeCount != zolbench::kTree4095) {
            *complaint = "the scan found " + std::to_string(zol::g_TreeCount) + " directories";
            break;
          }
          s["zol"].push_back(ms);
          s[kFind].push_back(zolbench::RunQuietMs({"find", drive.string(), "-type", "d"}));
        }
        return s;
      },
      error);
}

Series CopyRuns(const fs::path& dir, int runs, std::string* error) {
  return InChild(
      [&](std::string* complaint) {
        Series s;
        zolbench::BigCopy copier(dir);
        if (!copier.ok()) {
          *complaint = "no machine with the two drives";
          return s;
        }
        for (int i = 0; i < runs; ++i) {
          s["zol"].push_back(copier.Ours());
          s[kDd].push_back(copier.Dd());
          s[kCp].push_back(copier.Cp());
        }
        // A failed copy is a negative value. It stays in the series, where Summarise leaves it
        // out, and the message names the last failing tool in key order.
        for (const auto& [name, v] : s)
          for (double x : v)
            if (x < 0) *complaint = "a copy by " + name + " failed";
        return s;
      },
      error);
}

std::string FileSystemOf(const fs::path& dir) {
  struct statfs st;
  if (statfs(dir.c_str(), &st) != 0) return "unknown";
  switch (st.f_type) {
    case EXT4_SUPER_MAGIC: return "ext4";
    case TMPFS_MAGIC: return "tmpfs";
    case BTRFS_SUPER_MAGIC: return "btrfs";
    case XFS_SUPER_MAGIC: return "xfs";
    case OVERLAYFS_SUPER_MAGIC: return "overlayfs";
    default: {
      char hex[32];
      // A file system not listed above is shown by its number in hex: 0x1234 gives "type 1234".
      std::snprintf(hex, sizeof hex, "type %lx", (unsigned long)st.f_type);
      return hex;
    }
  }
}

}  // namespace peers
