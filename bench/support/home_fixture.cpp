#include "home_fixture.h"

#include "../common/home_tree.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace zolbench {

namespace fs = std::filesystem;

// Rows naming a fixture file ("file" and three digits, in any case).
int FileRows(const VtScreen& screen) {
  int rows = 0;
  for (int y = 0; y < screen.rows(); ++y) {
    std::string row = screen.Row(y);
    std::transform(row.begin(), row.end(), row.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    for (size_t at = row.find("file"); at != std::string::npos; at = row.find("file", at + 1)) {
      if (at + 7 <= row.size() && std::isdigit((unsigned char)row[at + 4]) && std::isdigit((unsigned char)row[at + 5]) &&
          std::isdigit((unsigned char)row[at + 6])) {
        ++rows;
        break;
      }
    }
  }
  return rows;
}

namespace {

void MakeFixture(const fs::path& dir, int files) {
  fs::create_directories(dir);
  for (int i = 0; i < files; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "file%03d.txt", i);
    std::ofstream(dir / name) << std::string(size_t(10 + i * 37 % 5000), 'x');
  }
  for (int d = 0; d < kFixtureDirs; ++d) {
    char name[32];
    std::snprintf(name, sizeof name, "dir%02d", d);
    fs::create_directories(dir / name);
    for (int j = 0; j < 5; ++j) std::ofstream(dir / name / ("part" + std::to_string(j) + ".dat")) << "data\n";
  }
}

}  // namespace

fs::path RunDirectory(const std::string& tag) {
  std::string tmpl = "/tmp/zol-" + tag + "-XXXXXX";
  if (!mkdtemp(tmpl.data())) {
    std::perror("mkdtemp");
    return {};
  }
  return tmpl;
}

void MakeHome(const fs::path& dir, int homeDirs, int files) {
  for (const char* sub : {"home", "run", "cache", "config", "data", "state"}) fs::create_directories(dir / sub);
  fs::permissions(dir / "run", fs::perms::owner_all);
  MakeFixture(dir / "home" / "files", files);
  if (homeDirs > 0) zolbench::MakeHomeTree(dir / "home", homeDirs);
}

std::vector<std::string> Environment(const fs::path& dir) {
  auto from = [](const char* name, const char* fallback) {
    const char* v = std::getenv(name);
    return std::string(name) + "=" + (v ? v : fallback);
  };
  return {from("PATH", "/usr/bin:/bin"),
          from("USER", "root"),
          from("LOGNAME", "root"),
          "SHELL=/bin/sh",
          "TERM=xterm-256color",
          "LANG=C.UTF-8",
          "LC_ALL=C.UTF-8",
          "HOME=" + (dir / "home").string(),
          "XDG_RUNTIME_DIR=" + (dir / "run").string(),
          "XDG_CACHE_HOME=" + (dir / "cache").string(),
          "XDG_CONFIG_HOME=" + (dir / "config").string(),
          "XDG_DATA_HOME=" + (dir / "data").string(),
          "XDG_STATE_HOME=" + (dir / "state").string(),
          "ZOL_EMM_DIR=" + (dir / "emm").string()};
}

}  // namespace zolbench
