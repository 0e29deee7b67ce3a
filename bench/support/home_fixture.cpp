#include "home_fixture.h"

#include "../common/home_tree.h"

#include <linux/magic.h>
#include <sys/vfs.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

namespace zolbench {

namespace fs = std::filesystem;

std::set<std::string> FixtureNames(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  std::set<std::string> names;
  for (size_t at = text.find("file"); at != std::string::npos; at = text.find("file", at + 4)) {
    size_t end = at + 4;
    while (end < text.size() && std::isdigit((unsigned char)text[end])) ++end;
    if (end - at >= 7) names.insert(text.substr(at, end - at));
  }
  return names;
}

int FileRows(const VtScreen& screen) {
  int rows = 0;
  for (int y = 0; y < screen.rows(); ++y)
    if (!FixtureNames(screen.Row(y)).empty()) ++rows;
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

// Runtime directories made on /dev/shm, removed when the benchmark ends.
std::vector<fs::path>& RuntimeDirectories() {
  static std::vector<fs::path> made;
  return made;
}

void RemoveRuntimeDirectories() {
  std::error_code ec;
  for (const fs::path& d : RuntimeDirectories()) fs::remove_all(d, ec);
}

// A login's runtime directory is a tmpfs (the session manager mounts one
// per user), and Zolix keeps its EMS handles there; /tmp is often a disk.
// So the homes' runtime directories go to /dev/shm when it is a tmpfs,
// named after the home, and into the home otherwise.
fs::path RuntimeDirectory(const fs::path& dir) {
  struct statfs shm {};
  if (statfs("/dev/shm", &shm) != 0 || shm.f_type != TMPFS_MAGIC) return dir / "run";
  return fs::path("/dev/shm") / (dir.parent_path().filename().string() + "-" + dir.filename().string());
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
  for (const char* sub : {"home", "cache", "config", "data", "state"}) fs::create_directories(dir / sub);
  const fs::path run = RuntimeDirectory(dir);
  fs::create_directories(run);
  fs::permissions(run, fs::perms::owner_all, fs::perm_options::replace);
  if (run != dir / "run") {
    // The list exists before the clean-up is registered, so that it is
    // destroyed only after the clean-up has run.
    std::vector<fs::path>& made = RuntimeDirectories();
    static std::once_flag registered;
    std::call_once(registered, [] { std::atexit(RemoveRuntimeDirectories); });
    made.push_back(run);
  }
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
          "XDG_RUNTIME_DIR=" + RuntimeDirectory(dir).string(),
          "XDG_CACHE_HOME=" + (dir / "cache").string(),
          "XDG_CONFIG_HOME=" + (dir / "config").string(),
          "XDG_DATA_HOME=" + (dir / "data").string(),
          "XDG_STATE_HOME=" + (dir / "state").string()};
}

}  // namespace zolbench
