/*
 * Checks how BuildDumpLine cuts raw bytes into screen rows. Dump calls it again and again on the
 * same buffer, and the position it moves on carries the state from one row to the next. The table
 * then compares the whole list of rows for each input.
 */
#include "viewers/text_dump.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zol {
namespace {

// Every row BuildDumpLine makes of the bytes, as many as `rows`.
std::vector<std::string> Dump(const std::string& bytes, int width, int tab, int rows = 10) {
  // The limit on rows ends the loop even if a call leaves pos where it was. Widths must stay below
  // 64, since row has to hold the cells and the closing NUL.
  std::vector<std::string> out;
  int pos = 0;
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  while (pos < int(bytes.size()) && int(out.size()) < rows) {
    char row[64];
    const int cells = BuildDumpLine(data, int(bytes.size()), &pos, width, tab, row);
    EXPECT_LE(cells, width);
    EXPECT_EQ(int(std::string(row).size()), cells);
    out.push_back(row);
  }
  return out;
}

using Rows = std::vector<std::string>;

TEST(TextDump, Rows) {
  const std::string kanji = "\x88\xA0";  // one double-byte character
  // A control byte takes two cells, so after 36 letters it no longer fits in 37 and moves on
  // whole. With a tab of 4, columns 0 and 2 go to column 4, but column 3 goes to 8: a TAB moves at
  // least two columns, except where the row's edge stops it.
  struct Case {
    const char* what;
    std::string bytes;
    int width, tab;
    Rows rows;
  } cases[] = {
      {"three short lines", "one\r\ntwo\r\nthree\r\n", 37, 4, {"one\x1F", "two\x1F", "three\x1F"}},
      {"a long line goes on", std::string(40, 'a'), 37, 4, {std::string(37, 'a'), "aaa"}},
      {"a character across the edge moves whole", std::string(36, 'a') + kanji + "b", 37, 4,
       {std::string(36, 'a'), kanji + "b"}},
      {"TAB in column 0", "\tx", 37, 4, {"    x"}},
      {"TAB in column 2", "ab\tx", 37, 4, {"ab  x"}},
      {"TAB in column 3", "abc\tx", 37, 4, {"abc     x"}},
      {"control bytes", "\a\x1B\r.", 37, 4, {"^G^[^M."}},
      {"a control byte in the last cell goes to the next row", std::string(36, 'a') + "\a", 37, 4,
       {std::string(36, 'a'), "^G"}},
      {"LF alone", "a\nb", 37, 4, {"a^Jb"}},
      {"a lone lead byte at the end", "a\x88", 37, 4, {"a\x88"}},
      // A TAB stop distance of 0 means 1: two columns on.
      {"QVTab 0", "a\tb", 37, 0, {"a  b"}},
      {"a TAB near the edge stops at it", std::string(36, 'a') + "\tb", 37, 4, {std::string(37, 'a').replace(36, 1, " "), "b"}},
      {"the narrow window", std::string(33, 'a'), 32, 8, {std::string(32, 'a'), "a"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Dump(c.bytes, c.width, c.tab), c.rows) << c.what;
}

}  // namespace
}  // namespace zol
