// ZOL.CFG fuzzed: random files and mutations of the shipped one through
// FuzzZolCfg. The number of runs comes from ZOL_FUZZ_RUNS (a quick round by
// default; the release check runs a million).
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "fuzz_zolcfg.h"
#include "program_dir_fixture.h"

namespace zol::test {
namespace {

// Pieces the mutations splice in: keys, separators and the bytes the
// readers look at.
const std::vector<std::string> kTokens = {
    "EMMpages", "TextBackup", "BeepFlg", "Editor", "Pack", "Unpack", "Viewer", "ScrSaver", "Color_Tree",
    "Color_TreeRev", "Color_Func", "Color_FuncShort", "Attribute", "ViewMode", "SortKey1", "FilesMax", "SSTime",
    "TreeDrive", "TreePath", "=", " ", "\t", ":", "\r\n", "\n", "\r", ".", "@", "@z", ".TXT", "\\", "1", "0", "-",
    "99999999999", "\x95\\", "\x81", "\xEF\xBB\xBF", "漢字", "é", std::string(1, '\0'),
    "00000000000000000000000000000000", std::string(70, 'x'), std::string(300, 'y'),
};

std::string Mutate(std::string s, std::mt19937_64& rng) {
  auto pick = [&](size_t n) { return n == 0 ? 0 : size_t(rng() % n); };
  int steps = 1 + int(rng() % 8);
  for (int i = 0; i < steps; ++i) {
    size_t at = pick(s.size() + 1);
    switch (rng() % 6) {
      case 0:  // a byte changed
        if (!s.empty()) s[pick(s.size())] = char(rng());
        break;
      case 1:  // a token inserted
        s.insert(at, kTokens[pick(kTokens.size())]);
        break;
      case 2:  // a stretch removed
        s.erase(at, pick(64));
        break;
      case 3: {  // a line of the file copied elsewhere
        size_t from = pick(s.size() + 1), end = s.find('\n', from);
        s.insert(at, s.substr(from, end == std::string::npos ? std::string::npos : end - from + 1));
        break;
      }
      case 4:  // a random line
        for (size_t n = pick(80); n > 0; --n) s.insert(at, 1, char(rng()));
        break;
      default:  // cut short
        s.resize(at);
        break;
    }
  }
  return s;
}

TEST(FuzzZolCfg, RandomAndMutatedFilesBreakNoRule) {
  long runs = 20000;
  if (const char* env = std::getenv("ZOL_FUZZ_RUNS")) runs = std::atol(env);
  const std::vector<std::string> seeds = {ShippedSource(), ReadBytes(fs::path(ZOL_PROGRAM_DIR) / "ZOL.CFG"), ""};
  std::mt19937_64 rng(17);
  for (long i = 0; i < runs; ++i) {
    std::string input;
    if (i % 10 == 9) {  // now and then a file of random bytes
      for (size_t n = rng() % 512; n > 0; --n) input += char(rng());
    } else {
      input = Mutate(seeds[size_t(rng() % seeds.size())], rng);
    }
    FuzzZolCfg(reinterpret_cast<const uint8_t*>(input.data()), input.size());
  }
  SUCCEED() << runs << " runs";
}

}  // namespace
}  // namespace zol::test
