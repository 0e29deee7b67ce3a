/*
 * Checks two path builders against tables of DOS paths: one appends the list file's name to a
 * directory, the other cuts the file name off argument 0. Both must tell a real backslash from a
 * 5Ch that is the second byte of a Shift-JIS character, and both return false when the result does
 * not fit.
 */
#include "core/paths.h"

#include <gtest/gtest.h>

#include <string>

#include "core/panelstate.h"

namespace zol {
namespace {

TEST(ListFilePath, DirectoryBackslashAndTheLengthLimit) {
  // 3 + 61 = 64; the backslash and the 12 characters of the name make 77.
  const std::string dir64 = "C:\\" + std::string(61, 'D');  // 64 characters: 77 with the name
  const std::string dir65 = dir64 + "E";
  // A null `expected` stands for dir64's full path, "" for a refusal, which must also leave `out`
  // an empty string.
  struct Case { std::string dir; const char* expected; } cases[] = {
      {"C:\\TMP", "C:\\TMP\\__TEMP__.ZOL"},
      {"C:\\", "C:\\__TEMP__.ZOL"},
      {"C:\\TMP\\", "C:\\TMP\\__TEMP__.ZOL"},  // no second backslash
      {"C:\\\x95\x5C", "C:\\\x95\x5C\\__TEMP__.ZOL"},  // 5Ch as a trail byte is no separator
      {"C:", "C:__TEMP__.ZOL"},
      {dir64, nullptr},
      {dir65, ""},
  };
  for (const auto& c : cases) {
    char out[kListFilePathSize];
    std::string expected = c.expected ? c.expected : dir64 + "\\__TEMP__.ZOL";
    bool ok = MakeListFilePath(c.dir, out, sizeof out);
    EXPECT_EQ(ok, !expected.empty()) << c.dir;
    EXPECT_EQ(std::string(out), expected) << c.dir;
  }
}

TEST(ProgramDirectory, CutBeforeTheFileName) {
  struct Case { const char* argv0; const char* dir; } cases[] = {
      {"Z:\\ZOLMAIN.EXE", "Z:\\"},
      {"C:\\TOOLS\\ZOL\\ZOLMAIN.EXE", "C:\\TOOLS\\ZOL\\"},
      {"C:\\\x95\x5C\\zolmain.exe", "C:\\\x95\x5C\\"},
      {"C:\\\x95\x5CZOLMAIN.EXE", "C:\\"},  // the 5Ch inside the character does not end the directory
      {"C:ZOLMAIN.EXE", "C:"},
      {"ZOLMAIN.EXE", ""},
  };
  for (const auto& c : cases) {
    char out[kProgramDirSize];
    ASSERT_TRUE(ProgramDirectory(c.argv0, out, sizeof out));
    EXPECT_STREQ(out, c.dir) << c.argv0;
  }
  // The directory "C:\LONG\" needs 8 characters and a NUL.
  char small[4];
  EXPECT_FALSE(ProgramDirectory("C:\\LONG\\ZOLMAIN.EXE", small, sizeof small));
}

}  // namespace
}  // namespace zol
