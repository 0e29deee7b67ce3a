// How ZOL.CFG is cut into lines and which encoding it is read in.
#include "cust/cfg_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sjis/sjis.h"

namespace zol {
namespace {

std::vector<std::string> Lines(const std::string& file) {
  std::vector<std::string> out;
  for (const CfgLine& l : DecodeCfgText(file).lines) out.push_back(l.text);
  return out;
}

TEST(CfgText, LineEndsAndPieces) {
  using V = std::vector<std::string>;
  const std::string a255(255, 'a');
  EXPECT_EQ(Lines("a\nb\r\nc"), (V{"a", "b", "c"}));
  EXPECT_EQ(Lines("a\r\n\r\n"), (V{"a", ""}));
  EXPECT_EQ(Lines("a\rb\n"), (V{"a\rb"}));  // a lone CR is no line end
  EXPECT_EQ(Lines(""), V{});
  // A 256-byte buffer: 255 characters, then the rest as lines of their own.
  EXPECT_EQ(Lines(a255 + "\nx\n"), (V{a255, "", "x"}));
  EXPECT_EQ(Lines(a255 + "bc\n"), (V{a255, "bc"}));
  EXPECT_EQ(Lines(std::string(254, 'a') + "\n"), (V{std::string(254, 'a')}));
  // Text after a NUL is never seen.
  EXPECT_EQ(Lines(std::string("Editor = vi\0junk\n", 17)), (V{"Editor = vi"}));
}

TEST(CfgText, UTF8ThroughoutIsConvertedAnyOtherIsShiftJIS) {
  const std::string sjis = platform::Sj("# 設定\nEditor = エディタ\n");
  // Valid UTF-8 (with or without a byte-order mark) becomes Shift-JIS.
  for (const std::string& file : {std::string("# 設定\r\nEditor = エディタ\r\n"),
                                  std::string("\xEF\xBB\xBF# 設定\nEditor = エディタ\n")}) {
    CfgText t = DecodeCfgText(file);
    ASSERT_EQ(t.lines.size(), 2u);
    EXPECT_EQ(t.lines[0].text + "\n" + t.lines[1].text + "\n", sjis);
    EXPECT_TRUE(t.lines[1].convertible);
  }
  // A Shift-JIS file stays as it is, byte for byte.
  CfgText t = DecodeCfgText(sjis);
  ASSERT_EQ(t.lines.size(), 2u);
  EXPECT_EQ(t.lines[1].text, platform::Sj("Editor = エディタ"));
  // One byte that is not UTF-8 makes the whole file Shift-JIS.
  t = DecodeCfgText("Editor = \xE9\n# 設定\n");
  ASSERT_EQ(t.lines.size(), 2u);
  EXPECT_EQ(t.lines[0].text, "Editor = \xE9");
  EXPECT_EQ(t.lines[1].text, "# 設定");
}

TEST(CfgText, Utf8Validity) {
  struct Case {
    std::string bytes;
    bool valid;
  } cases[] = {
      {"plain", true},         {"\xE3\x81\x82", true},   {"\xF0\x9F\x98\x80", true},
      {"\xE3\x81", false},     {"\xC0\xAF", false},      {"\xED\xA0\x80", false},
      {"\xF4\x90\x80\x80", false}, {"\x80", false},      {"\xE0\x80\x80", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsValidUtf8(c.bytes), c.valid) << c.bytes;
}

}  // namespace
}  // namespace zol
