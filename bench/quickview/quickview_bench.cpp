// Moving the file cursor down through 200 files with quick view on (the
// window over the tree pane shows each file: text, and every tenth an LZH
// archive) against the same moves with quick view off, in one run: the time
// per key from sending it to the last byte the terminal gets for it.
//
// Run: build/bench/quickview/quickview_bench [--rounds N]  (each round runs
// both, alternately; prints the median and mean ms per key and the ratio).
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "lzh_builder.h"
#include "pty_run.h"

namespace {

namespace fs = std::filesystem;
using zolbench::RunPlan;
using zolbench::RunResult;

constexpr int kFiles = 200;
constexpr char kDown[] = "\x1b[B";
constexpr char kTab[] = "\t";
constexpr char kCtrlV[] = "\x16";

void MakeFixture(const fs::path& dir) {
  fs::create_directories(dir);
  for (int i = 0; i < kFiles; ++i) {
    char name[16];
    if (i % 10 == 9) {
      std::snprintf(name, sizeof name, "F%03d.LZH", i);
      std::string archive;
      for (int e = 0; e < 8; ++e)
        archive += zol::test::Level0("DIR\\ENTRY" + std::to_string(e) + ".TXT", zol::test::DosDate(2010, 1, 2),
                                     zol::test::DosTime(3, 4, 6), std::string(300, 'd'));
      std::ofstream(dir / name, std::ios::binary) << archive << '\0';
    } else {
      std::snprintf(name, sizeof name, "F%03d.TXT", i);
      std::string text;
      for (int l = 0; l < 40; ++l) text += "line " + std::to_string(l) + " of file " + name + "\tcolumn\r\n";
      std::ofstream(dir / name, std::ios::binary) << text;
    }
  }
}

std::vector<std::string> Environment(const fs::path& dir) {
  auto from = [](const char* name, const char* fallback) {
    const char* v = std::getenv(name);
    return std::string(name) + "=" + (v ? v : fallback);
  };
  return {from("PATH", "/usr/bin:/bin"), "TERM=xterm-256color", "LANG=C.UTF-8", "LC_ALL=C.UTF-8",
          "HOME=" + (dir / "home").string(), "XDG_RUNTIME_DIR=" + (dir / "run").string(),
          "XDG_CACHE_HOME=" + (dir / "cache").string(), "ZOL_EMM_DIR=" + (dir / "emm").string()};
}

// One run: the keys that set the view up (not counted), then the DOWNs.
std::vector<double> Run(const fs::path& dir, bool quickView) {
  RunPlan plan;
  plan.argv = {std::string(ZOL_PROGRAM_DIR) + "/ZOL.EXE"};
  plan.env = Environment(dir);
  plan.cwd = (dir / "home" / "files").string();
  plan.complete = [](const zolbench::VtScreen& s) { return s.Text().find("Exist") != std::string::npos; };
  plan.quit = {{"\x1b", "", "終了しますか"}, {"y", "", ""}};
  std::vector<std::string> setup = quickView ? std::vector<std::string>{kTab}
                                             : std::vector<std::string>{kCtrlV, kTab};
  plan.keys = setup;
  for (int i = 0; i < kFiles - 1; ++i) plan.keys.push_back(kDown);
  const RunResult r = zolbench::RunOnce(plan);
  if (!r.framed) {
    std::fprintf(stderr, "quickview_bench: %s\n", r.error.c_str());
    std::exit(1);
  }
  const bool shown = r.screen.find("Quick Viewer") != std::string::npos;
  if (shown != quickView) {
    std::fprintf(stderr, "quickview_bench: the window is %s after the run\n%s\n", shown ? "there" : "missing",
                 r.screen.c_str());
    std::exit(1);
  }
  return std::vector<double>(r.key_ms.begin() + long(setup.size()), r.key_ms.end());
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}
double Mean(const std::vector<double>& v) {
  double sum = 0;
  for (double x : v) sum += x;
  return v.empty() ? 0 : sum / double(v.size());
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 3;
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) rounds = std::max(1, std::atoi(argv[++i]));
  char tmpl[] = "/tmp/zol-quickview-bench-XXXXXX";
  if (!mkdtemp(tmpl)) return 1;
  const fs::path dir = tmpl;
  for (const char* sub : {"home", "run", "cache"}) fs::create_directories(dir / sub);
  fs::permissions(dir / "run", fs::perms::owner_all);
  MakeFixture(dir / "home" / "files");

  Run(dir, true);  // uncounted: the tree file is scanned and saved once
  std::vector<double> on, off;
  for (int r = 0; r < rounds; ++r) {
    const std::vector<double> a = Run(dir, true), b = Run(dir, false);
    on.insert(on.end(), a.begin(), a.end());
    off.insert(off.end(), b.begin(), b.end());
  }
  std::printf("DOWN through %d files in an 80 x 25 pty, %d rounds (%zu keys each way)\n", kFiles, rounds, on.size());
  std::printf("  quick view on:  median %.3f ms, mean %.3f ms per key\n", Median(on), Mean(on));
  std::printf("  quick view off: median %.3f ms, mean %.3f ms per key\n", Median(off), Mean(off));
  std::printf("  on / off: median %.2f, mean %.2f\n", Median(on) / Median(off), Mean(on) / Mean(off));
  std::error_code ec;
  fs::remove_all(dir, ec);
  return 0;
}
