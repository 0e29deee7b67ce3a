// A temporary directory tree for the browser's end-to-end tests: Japanese
// names that are valid 8.3 names, Japanese and long names that only aliases
// can show, files of known sizes, times and attributes.
#pragma once
#include <stdlib.h>
#include <sys/stat.h>
#include <utime.h>

#include "../../support/dated_file.h"

#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

namespace zol::test {

namespace fs = std::filesystem;

struct FixtureTree {
  fs::path root;  // the drive's host directory
  fs::path cache; // XDG_CACHE_HOME for the tree files

  ~FixtureTree() {
    std::error_code ec;
    fs::remove_all(root.parent_path(), ec);
  }

  // A file of `size` bytes modified at local y-m-d h:m.
  void File(const std::string& rel, size_t size, int y, int mo, int d, int h, int mi) const {
    MakeDatedFile(root / rel, size, 'z', y, mo, d, h, mi);
  }
};

// root/
//   README.TXT               1,500 bytes, 2023-04-05 06:07
//   資料/                     a Japanese 8.3 name
//     予定表.TXT              42 bytes
//   ドキュメント/              too long for 8.3 in Shift-JIS: an alias
//     議事録/
//   a_very_long_directory_name/   an alias
//     notes_for_the_meeting.markdown  10 bytes
//   SRC/
//     MAIN.C                  1,234,567 bytes, 2024-03-09 07:05
//     RO.TXT                  read-only
//     LIB/
inline void MakeFixtureTree(FixtureTree* t) {
  char tmpl[] = "/tmp/zol-browse-e2e-XXXXXX";
  if (!mkdtemp(tmpl)) abort();
  t->root = fs::path(tmpl) / "drive";
  t->cache = fs::path(tmpl) / "cache";
  fs::create_directories(t->root);
  fs::create_directories(t->cache);
  t->File("README.TXT", 1500, 2023, 4, 5, 6, 7);
  t->File("資料/予定表.TXT", 42, 2022, 1, 2, 3, 4);
  fs::create_directories(t->root / "ドキュメント" / "議事録");
  t->File("a_very_long_directory_name/notes_for_the_meeting.markdown", 10, 2021, 5, 6, 7, 8);
  t->File("SRC/MAIN.C", 1234567, 2024, 3, 9, 7, 5);
  t->File("SRC/RO.TXT", 3, 2024, 3, 9, 7, 6);
  chmod((t->root / "SRC/RO.TXT").c_str(), 0444);
  fs::create_directories(t->root / "SRC" / "LIB");
}

}  // namespace zol::test
