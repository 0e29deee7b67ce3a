/*
 * Checks the formatting helpers on plain values, with no screen or file system. The number and
 * name tests walk a table of inputs and compare the text written into a local buffer.
 */
#include "panel/textformat.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/sjis/sjis.h"

namespace zol {
namespace {

TEST(FormatThousands, GroupsEveryThreeDigits) {
  struct Case {
    int64_t value;
    const char* text;
  } cases[] = {
      {0, "0"},
      {7, "7"},
      {999, "999"},
      {1000, "1,000"},
      {1001, "1,001"},
      {1234567, "1,234,567"},
      {1234567890, "1,234,567,890"},
      {2147483647, "2,147,483,647"},
      {5000000000LL, "5,000,000,000"},  // past 32 bits
      {-1234, "-1,234"},
  };
  for (const Case& c : cases) {
    char text[kThousandsSize];
    FormatThousands(c.value, text);
    EXPECT_STREQ(text, c.text) << c.value;
  }
}

TEST(FormatBytesToFit, NeverCutsAFigureShort) {
  // 500107862016 has 12 digits and fits 13 cells once the commas are dropped. 12000000000000 has
  // 14 digits, so it is divided by 2^20 and rounded down to 11,444,091M; in K it would be
  // 11,718,750,000K, 15 characters.
  struct Case {
    uint64_t value;
    int width;
    const char* text;
  } cases[] = {
      {1234567890, 13, "1,234,567,890"},
      {500107862016ULL, 13, "500107862016"},      // grouped needs 15 cells
      {12000000000000ULL, 13, "11,444,091M"},   // even the digits need 14
      {999, 3, "999"},
  };
  for (const Case& c : cases) {
    char text[kThousandsSize];
    FormatBytesToFit(c.value, c.width, text);
    EXPECT_STREQ(text, c.text) << c.value;
    EXPECT_LE(int(std::string(text).size()), c.width);
  }
}

TEST(UnpackDosTime, SplitsTheBitFields) {
  // 2023-12-31 23:59:58
  const uint16_t date = uint16_t((2023 - 1980) << 9 | 12 << 5 | 31);
  // DOS keeps seconds in steps of two, so 29 stands for 58 and an odd second cannot be stored.
  const uint16_t time = uint16_t(23 << 11 | 59 << 5 | 29);
  int16_t t[6];
  UnpackDosTime(t, date, time);
  EXPECT_EQ(t[0], 2023);
  EXPECT_EQ(t[1], 12);
  EXPECT_EQ(t[2], 31);
  EXPECT_EQ(t[3], 23);
  EXPECT_EQ(t[4], 59);
  EXPECT_EQ(t[5], 58);
}

TEST(FormatNameField, BaseFromCellZeroExtensionFromCellEight) {
  // .PROFILE has nothing before its dot, so the base is eight blanks and the extension keeps its
  // first four bytes, dot included.
  struct Case {
    const char* name;
    bool lower;
    const char* field;
  } cases[] = {
      {"MAIN.C", false, "MAIN    .C  "},
      {"MAKEFILE", false, "MAKEFILE    "},
      {"AUTOEXEC.BAT", false, "AUTOEXEC.BAT"},
      {"A.B", true, "a       .b  "},
      {".PROFILE", false, "        .PRO"},
      // A double-byte character that would be cut at byte 8 or at the
      // extension's fourth byte is left out whole.
      {"ABCDEFG\x88\xA0.TX", false, "ABCDEFG .TX "},
      {"A.BC\x88\xA0", false, "A       .BC "},
      {"A.B\x88\xA0", false, "A       .B\x88\xA0"},
  };
  for (const Case& c : cases) {
    // Exactly twelve bytes with no closing NUL, which is why the length is given when the string
    // is built.
    char field[12];
    FormatNameField(field, c.name, c.lower);
    EXPECT_EQ(std::string(field, 12), c.field) << c.name;
  }
}

TEST(LowerAsciiSjis, LeavesDoubleByteCharactersAlone) {
  // "ア" is 83h 41h: its trail byte is an ASCII capital and must stay.
  std::string text = platform::Sj("AアB");
  LowerAsciiSjis(text.data());
  EXPECT_EQ(text, platform::Sj("aアb"));
}

}  // namespace
}  // namespace zol
