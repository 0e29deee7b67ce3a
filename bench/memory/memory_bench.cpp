// Memory of a running file manager at its first complete frame: the
// proportional set size (PSS: every shared page divided among the processes
// that map it) and the resident set size, from /proc/PID/smaps_rollup, of
// ZOL.EXE (the resident launcher) and ZOLMAIN.EXE beside peer file managers,
// each started in an 80 x 25 pseudo-terminal on the same home-like fixture.
//
//   memory_bench [--runs N] [--peers nnn,mc,vifm] [--zol PATH] [--maps]
//                [--files N] [--home-dirs N]
//
// --files and --home-dirs make the fixture larger (the peers benchmark's is
// 2000 files beside 2000 directories).
// One uncounted start of each program comes first (first-start set-up);
// the counted runs are interleaved. --maps lists, for the last run, where
// each process's PSS lies (per mapped file, heap, stack, anonymous memory).
#include <locale.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "file_managers.h"
#include "home_fixture.h"
#include "pty_run.h"

namespace {

namespace fs = std::filesystem;
using zolbench::QuitStep;
using zolbench::RunPlan;
using zolbench::VtScreen;

// Figures of one process in kB, as smaps_rollup names them.
struct Footprint {
  long rss = -1, pss = -1, pss_anon = -1, pss_file = -1, pss_shmem = -1;
  std::vector<std::pair<long, std::string>> maps;  // PSS by mapping, with --maps
};

long Field(const std::string& text, const std::string& name) {
  size_t at = text.find("\n" + name + ":");
  if (at == std::string::npos) return -1;
  return std::atol(text.c_str() + at + name.size() + 2);
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream s;
  s << in.rdbuf();
  return "\n" + s.str();  // every field then follows a newline
}

// Where the PSS lies: summed per mapped file or kind of anonymous memory.
std::vector<std::pair<long, std::string>> PssByMapping(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/smaps");
  std::map<std::string, long> sum;
  std::string current = "[anon]";
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("Pss:", 0) == 0) {
      sum[current] += std::atol(line.c_str() + 4);
      continue;
    }
    // A mapping's header: "start-end perms offset dev inode [name]".
    std::istringstream words(line);
    std::string range, perms, offset, dev, inode, name;
    if (!(words >> range >> perms >> offset >> dev >> inode) || range.find('-') == std::string::npos ||
        perms.size() != 4)
      continue;
    std::getline(words >> std::ws, name);
    current = (name.empty() ? std::string("[anon]") : name) + " " + perms;
  }
  std::vector<std::pair<long, std::string>> out;
  for (const auto& [name, pss] : sum) {
    if (pss > 0) out.push_back({pss, name});
  }
  std::sort(out.rbegin(), out.rend());
  return out;
}

Footprint Measure(int pid, bool maps) {
  Footprint f;
  const std::string rollup = ReadAll("/proc/" + std::to_string(pid) + "/smaps_rollup");
  f.rss = Field(rollup, "Rss");
  f.pss = Field(rollup, "Pss");
  f.pss_anon = Field(rollup, "Pss_Anon");
  f.pss_file = Field(rollup, "Pss_File");
  f.pss_shmem = Field(rollup, "Pss_Shmem");
  if (maps) f.maps = PssByMapping(pid);
  return f;
}

std::string Comm(int pid) {
  std::string s = ReadAll("/proc/" + std::to_string(pid) + "/comm").substr(1);
  while (!s.empty() && s.back() == '\n') s.pop_back();
  return s;
}

// A child of `pid` running `comm`, 0 when none.
int ChildNamed(int pid, const std::string& comm) {
  std::istringstream children(ReadAll("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children"));
  for (int child; children >> child;) {
    if (Comm(child) == comm) return child;
  }
  return 0;
}

struct Program {
  zolbench::FileManager fm;
  std::vector<std::string> measured;  // process names: the started one, then its children
};

struct Config {
  const Program* program;
  fs::path dir;
  std::map<std::string, std::vector<Footprint>> runs;  // per process name
  int failed = 0;
};

void RunOne(Config& c, bool count, bool maps) {
  zolbench::Forget(c.program->fm, c.dir);
  RunPlan plan = zolbench::FramePlan(c.program->fm, c.dir, zolbench::Answering::kXterm, 50, 300);
  std::map<std::string, Footprint> seen;
  plan.at_frame = [&](int pid) {
    for (const std::string& name : c.program->measured) {
      int p = name == c.program->measured.front() ? pid : ChildNamed(pid, name);
      if (p > 0) seen[name] = Measure(p, maps);
    }
  };
  const zolbench::RunResult r = zolbench::RunOnce(plan);
  if (!r.framed || seen.size() != c.program->measured.size()) {
    ++c.failed;
    std::fprintf(stderr, "%s: %s\n", c.program->fm.name.c_str(), r.framed ? "a process was not found" : r.error.c_str());
    return;
  }
  if (!count) return;
  for (auto& [name, f] : seen) c.runs[name].push_back(std::move(f));
}

const std::vector<Footprint>& RunsOf(const Config& c, const std::string& name) {
  static const std::vector<Footprint> none;
  auto it = c.runs.find(name);
  return it == c.runs.end() ? none : it->second;
}

long Median(std::vector<long> v) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

struct Row {
  long pss = -1, pss_min = -1, pss_max = -1, rss = -1, anon = -1, file = -1, shmem = -1;
};

Row Summarise(const std::vector<Footprint>& runs) {
  Row r;
  std::vector<long> pss, rss, anon, file, shmem;
  for (const Footprint& f : runs) {
    pss.push_back(f.pss);
    rss.push_back(f.rss);
    anon.push_back(f.pss_anon);
    file.push_back(f.pss_file);
    shmem.push_back(f.pss_shmem);
  }
  if (pss.empty()) return r;
  r.pss = Median(pss);
  r.pss_min = *std::min_element(pss.begin(), pss.end());
  r.pss_max = *std::max_element(pss.begin(), pss.end());
  r.rss = Median(rss);
  r.anon = Median(anon);
  r.file = Median(file);
  r.shmem = Median(shmem);
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 5;
  bool maps = false;
  int files = zolbench::kFixtureFiles, home_dirs = 0;
  std::string zol = std::string(ZOL_PROGRAM_DIR) + "/ZOL.EXE";
  std::vector<std::string> peers = {"nnn"};
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool more = i + 1 < argc;
    if (a == "--runs" && more) runs = std::max(1, std::atoi(argv[++i]));
    else if (a == "--zol" && more) zol = argv[++i];
    else if (a == "--peers" && more) {
      peers.clear();
      std::istringstream list(argv[++i]);
      for (std::string p; std::getline(list, p, ',');) peers.push_back(p);
    } else if (a == "--maps") maps = true;
    else if (a == "--files" && more) files = std::max(1, std::atoi(argv[++i]));
    else if (a == "--home-dirs" && more) home_dirs = std::max(0, std::atoi(argv[++i]));
    else {
      std::fprintf(stderr,
                   "usage: memory_bench [--runs N] [--peers nnn,mc,vifm] [--zol PATH] [--maps] [--files N] "
                   "[--home-dirs N]\n");
      return 2;
    }
  }
  // Cell widths of the rebuilt screen are those of a UTF-8 terminal.
  if (!setlocale(LC_CTYPE, "C.UTF-8")) setlocale(LC_CTYPE, "");
  if (access(zol.c_str(), X_OK) != 0) {
    std::fprintf(stderr, "memory_bench: %s is not there (build the tree first)\n", zol.c_str());
    return 2;
  }

  std::vector<Program> programs;
  std::vector<std::string> skipped;
  for (zolbench::FileManager& fm : zolbench::FileManagers(zol, peers, &skipped)) {
    std::vector<std::string> measured = fm.name == "zol" ? std::vector<std::string>{"ZOL.EXE", "ZOLMAIN.EXE"}
                                                         : std::vector<std::string>{fm.name};
    programs.push_back({std::move(fm), std::move(measured)});
  }
  for (const std::string& line : skipped)
    std::fprintf(stderr, "%s (bench/memory/run.sh installs nnn when run as root)\n", line.c_str());

  const fs::path base = zolbench::RunDirectory("memory");
  if (base.empty()) return 2;
  std::vector<Config> configs;
  for (const Program& p : programs) {
    Config c{&p, base / p.fm.name, {}, 0};
    zolbench::MakeHome(c.dir, home_dirs, files);
    configs.push_back(std::move(c));
  }
  for (Config& c : configs) RunOne(c, false, false);
  for (int round = 0; round < runs; ++round) {
    for (Config& c : configs) RunOne(c, true, maps && round == runs - 1);
  }

  std::printf("memory at the first complete frame, 80 x 25 pty, %d runs each after one uncounted (kB, medians)\n\n",
              runs);
  std::printf("%-12s %8s %15s %8s %9s %9s %9s\n", "process", "PSS", "PSS min..max", "RSS", "PSS anon", "PSS file",
              "PSS shmem");
  std::map<std::string, Row> by;
  for (const Config& c : configs) {
    for (const std::string& name : c.program->measured) {
      const Row r = Summarise(RunsOf(c, name));
      by[name] = r;
      char range[32];
      std::snprintf(range, sizeof range, "%ld..%ld", r.pss_min, r.pss_max);
      std::printf("%-12s %8ld %15s %8ld %9ld %9ld %9ld\n", name.c_str(), r.pss, range, r.rss, r.anon, r.file, r.shmem);
    }
  }
  const Row& main_row = by["ZOLMAIN.EXE"];
  const Row& launcher = by["ZOL.EXE"];
  std::printf("\nZOL.EXE PSS against 1 MB: %.2f\n", double(launcher.pss) / 1024.0);
  for (const Config& c : configs) {
    if (c.program->fm.name == "zol") continue;
    const Row& peer = by[c.program->fm.name];
    if (main_row.pss > 0 && peer.pss > 0)
      std::printf("ZOLMAIN.EXE PSS / %s PSS: %.2f   (RSS: %.2f)\n", c.program->fm.name.c_str(),
                  double(main_row.pss) / double(peer.pss), double(main_row.rss) / double(peer.rss));
  }

  if (maps) {
    for (const Config& c : configs) {
      for (const std::string& name : c.program->measured) {
        const auto& list = RunsOf(c, name);
        if (list.empty()) continue;
        std::printf("\n%s, PSS by mapping (kB, last run):\n", name.c_str());
        for (const auto& [pss, what] : list.back().maps) std::printf("  %6ld  %s\n", pss, what.c_str());
      }
    }
  }
  fs::remove_all(base);
  int failed = 0;
  for (const Config& c : configs) failed += c.failed;
  return failed == 0 ? 0 : 1;
}
