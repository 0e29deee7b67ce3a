// A home directory as Linux users have one, for the benchmarks: a few plain
// directories (documents, projects) beside hidden ones (caches, settings)
// that hold most of the directories, names long and short, upper and lower
// case, so that many need aliases.
#pragma once
#include <cstdio>
#include <deque>
#include <filesystem>
#include <string>

namespace zolbench {

// Makes `total` directories below home (level by level: each directory gets
// six subdirectories, twelve inside a hidden one) and returns how many there are.
inline int MakeHomeTree(const std::filesystem::path& home, int total) {
  namespace fs = std::filesystem;
  struct Dir {
    fs::path path;
    bool hidden;
  };
  std::deque<Dir> todo;
  int made = 0;
  const auto make = [&](const fs::path& p, bool hidden) {
    fs::create_directories(p);
    todo.push_back({p, hidden});
    ++made;
  };
  for (const char* d : {"Documents", "Downloads", "Music", "Pictures", "Videos", "Desktop", "projects", "src"})
    make(home / d, false);
  for (const char* d : {".cache", ".config", ".local", ".mozilla", ".npm", ".cargo", ".vscode"}) make(home / d, true);
  for (int serial = 0; made < total && !todo.empty();) {
    const Dir parent = todo.front();
    todo.pop_front();
    const int children = parent.hidden ? 12 : 6;
    for (int i = 0; i < children && made < total; ++i, ++serial) {
      char name[64];
      if (serial % 3 == 0) std::snprintf(name, sizeof name, "Long Directory Name %d", serial);
      else if (serial % 3 == 1) std::snprintf(name, sizeof name, "d%d", serial);
      else std::snprintf(name, sizeof name, "%08x%08x", serial * 2654435761u, serial * 40503u);
      make(parent.path / name, parent.hidden);
    }
  }
  return made;
}

}  // namespace zolbench
