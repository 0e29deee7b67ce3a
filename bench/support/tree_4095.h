// The tree the scan and search timings share: 15 directories, 16 in each,
// 16 in each of those, 4095 in all (TreeMax at its largest); with files,
// NOTE.DOC and DATA.TXT in every one of them.
#pragma once
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace zolbench {

constexpr int kTree4095 = 4095;

inline void MakeTree4095(const std::filesystem::path& top, bool withFiles) {
  char a[8], b[8], c[8];
  const auto files = [withFiles](const std::filesystem::path& d) {
    if (!withFiles) return;
    std::ofstream(d / "NOTE.DOC") << "x";
    std::ofstream(d / "DATA.TXT") << "x";
  };
  for (int i = 0; i < 15; ++i) {
    std::snprintf(a, sizeof a, "A%02d", i);
    for (int j = 0; j < 16; ++j) {
      std::snprintf(b, sizeof b, "B%02d", j);
      for (int k = 0; k < 16; ++k) {
        std::snprintf(c, sizeof c, "C%02d", k);
        std::filesystem::create_directories(top / a / b / c);
        files(top / a / b / c);
      }
      files(top / a / b);
    }
    files(top / a);
  }
}

}  // namespace zolbench
