// Which stored paths may be unpacked, and into which parts.
#include <gtest/gtest.h>

#include "archiver/entry_path.h"

namespace archiver {
namespace {

TEST(StoredPath, SplitsOrRefuses) {
  using V = PathVerdict;
  const struct {
    std::string path;
    V verdict;
    std::vector<std::string> parts;
  } cases[] = {
      {"NAME.TXT", V::kOk, {"NAME.TXT"}},
      {"DIR\\SUB\\NAME.TXT", V::kOk, {"DIR", "SUB", "NAME.TXT"}},
      {"dir/name", V::kOk, {"dir", "name"}},
      {"dir\xff" "name", V::kOk, {"dir", "name"}},
      {"./a//b\\.\\c", V::kOk, {"a", "b", "c"}},
      {"\x95\\.TXT", V::kOk, {"\x95\\.TXT"}},                // 表: its trail byte is a backslash
      {"\x83\x5c\\\x95\\", V::kOk, {"\x83\x5c", "\x95\\"}},  // ソ\表, the last separator a trail byte too
      {"..\\UP.TXT", V::kParent, {}},
      {"a/../../b", V::kParent, {}},
      {"a\xff..\xff" "b", V::kParent, {}},
      {"..", V::kParent, {}},
      {"\\ROOT.TXT", V::kAbsolute, {}},
      {"/etc/passwd", V::kAbsolute, {}},
      {"\xff" "x", V::kAbsolute, {}},
      {"C:X.TXT", V::kDrive, {}},
      {"c:\\x", V::kDrive, {}},
      {"", V::kEmpty, {}},
      {"./.", V::kEmpty, {}},
      {"...", V::kOk, {"..."}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> parts;
    EXPECT_EQ(SplitStoredPath(c.path, &parts), c.verdict) << c.path;
    if (c.verdict == V::kOk) {
      EXPECT_EQ(parts, c.parts) << c.path;
    }
  }
}

}  // namespace
}  // namespace archiver
