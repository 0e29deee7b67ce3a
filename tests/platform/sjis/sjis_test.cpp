/*
 * Checks Shift-JIS handling from the bottom up: which bytes can lead or trail, how text is stepped
 * through character by character, the arithmetic between Shift-JIS and JIS codes, the lookup of
 * Unicode characters, and whole strings both ways. The tests are mostly tables of input and
 * expected result, with SCOPED_TRACE naming the row that failed. The conversions share one rule
 * for bad input: it costs a replacement mark and the text after it is still converted. The last
 * tests cover Sj, which gives a converted literal at an address that stays the same.
 */
#include "platform/sjis/sjis.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

// Offsets at which SjisCharLen starts a character, walking the whole string.
std::vector<size_t> CharStarts(std::string_view s) {
  std::vector<size_t> starts;
  // The walk ends only because SjisCharLen gives at least 1, even for a broken character; a length
  // of 0 would add the same offset for ever.
  for (size_t i = 0; i < s.size(); i += SjisCharLen(s, i)) starts.push_back(i);
  return starts;
}

// The rows sit on both sides of each range's edge. Leads ECh and FCh pass IsSjisLead but not the
// strict form, which still takes EBh. 7Fh is the gap inside the trail range 40h-FCh.
TEST(SjisBytes, LeadAndTrailRanges) {
  struct Case {
    uint8_t b;
    bool lead, strict, trail;
  };
  const Case cases[] = {
      {0x3F, false, false, false}, {0x40, false, false, true}, {0x5C, false, false, true},
      {0x7E, false, false, true},  {0x7F, false, false, false}, {0x80, false, false, true},
      {0x81, true, true, true},    {0x9F, true, true, true},    {0xA0, false, false, true},
      {0xDF, false, false, true},  {0xE0, true, true, true},    {0xEB, true, true, true},
      {0xEC, true, false, true},   {0xFC, true, false, true},   {0xFD, false, false, false},
      {0xFF, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << int(c.b));
    EXPECT_EQ(IsSjisLead(c.b), c.lead);
    EXPECT_EQ(IsSjisLeadStrict(c.b), c.strict);
    EXPECT_EQ(IsSjisTrail(c.b), c.trail);
  }
}

// A lead byte takes the next byte with it only if that byte can be a trail; otherwise it stands
// alone and the walk goes on at the very next byte. In 81h 81h 40h the second 81h is the trail of
// the first, so the starts are 0 and 2 and 40h is a character by itself.
TEST(SjisCharLen, SplitsTextIntoCharacters) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<size_t> starts;
  };
  const Case cases[] = {
      // Trail byte 5Ch belongs to its character; only the real separators stand alone.
      {"dame-moji before backslash", "\x95\x5C\\\x83\x5C\\\x94\x5C", {0, 2, 3, 5, 6}},
      {"dame-moji at end", "A\x83\x5C", {0, 1}},
      {"half-width katakana", "\xB1\xB2\xDF", {0, 1, 2}},
      {"lone lead at end", "AB\x81", {0, 1, 2}},
      {"lead + 7Fh", "\x81\x7F", {0, 1}},
      {"lead + byte below 40h", "\x88\x3F", {0, 1}},
      {"lead + FDh", "\xE0\xFD", {0, 1}},
      {"lead + FFh", "\x9F\xFF", {0, 1}},
      {"IBM extension lead", "\xFA\x5C\\", {0, 2}},
      {"lead + lead", "\x81\x81\x40", {0, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CharStarts(c.text), c.starts);
  }
}

// Each lead byte covers two JIS rows, and trails from 9Fh up belong to the second. For 889Fh, (88h
// - 81h) * 2 + 21h = 2Fh, plus 1 for the trail gives row 30h, and 9Fh - 7Eh gives column 21h. For
// 955Ch the trail is below 9Fh, so the row stays 49h and 5Ch - 1Fh gives 3Dh.
TEST(SjisJisArithmetic, KnownCodes) {
  struct Case {
    uint16_t sjis, jis;
  };
  const Case cases[] = {
      {0x889F, 0x3021},  // 亜
      {0x955C, 0x493D},  // 表
      {0x835C, 0x253D},  // ソ
      {0x945C, 0x473D},  // 能
      {0x8140, 0x2121},  // ideographic space
      {0x8740, 0x2D21},  // ① (NEC row 13)
      {0xEAA4, 0x7426},  // 熙, last row of JIS X 0208
      {0xEFFC, 0x7E7E},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.sjis);
    EXPECT_EQ(SjisToJisCode(c.sjis), c.jis);
    EXPECT_EQ(JisToSjisCode(c.jis), c.sjis);
  }
}

TEST(SjisJisArithmetic, RoundTripsOverTheWholeJisRange) {
  for (int j1 = 0x21; j1 <= 0x7E; ++j1) {
    for (int j2 = 0x21; j2 <= 0x7E; ++j2) {
      uint16_t jis = uint16_t(j1 << 8 | j2);
      uint16_t sjis = JisToSjisCode(jis);
      ASSERT_TRUE(IsSjisLead(uint8_t(sjis >> 8))) << std::hex << jis;
      ASSERT_TRUE(IsSjisTrail(uint8_t(sjis & 0xFF))) << std::hex << jis;
      ASSERT_EQ(SjisToJisCode(sjis), jis) << std::hex << jis;
    }
  }
  // And every double-byte code of leads 81h-9Fh / E0h-EFh maps to a distinct JIS code.
  std::vector<bool> seen(0x10000, false);
  // The 47 leads with 188 trails each make 8836 codes, as many as the 94 by 94 JIS codes. Landing
  // in range without a repeat therefore means that every JIS code is reached exactly once.
  for (int s1 = 0x81; s1 <= 0xEF; ++s1) {
    if (s1 > 0x9F && s1 < 0xE0) continue;
    for (int s2 = 0x40; s2 <= 0xFC; ++s2) {
      if (s2 == 0x7F) continue;
      uint16_t jis = SjisToJisCode(uint16_t(s1 << 8 | s2));
      ASSERT_GE(jis >> 8, 0x21);
      ASSERT_LE(jis >> 8, 0x7E);
      ASSERT_GE(jis & 0xFF, 0x21);
      ASSERT_LE(jis & 0xFF, 0x7E);
      ASSERT_FALSE(seen[jis]) << std::hex << s1 << s2;
      seen[jis] = true;
    }
  }
}

// Both lookups answer 0 where there is no character, including for JIS codes outside 21h-7Eh in
// either byte. Byte 00h gives 0 too, so the value alone does not tell NUL from an undefined byte.
// Half-width katakana lie at a fixed distance: B1h + FEC0h = FF71h.
TEST(SjisUnicode, JisCodesAndSingleBytes) {
  struct JisCase {
    uint16_t jis;
    char32_t u;
  };
  const JisCase jis_cases[] = {
      {0x3021, U'亜'}, {0x493D, U'表'}, {0x2421, U'ぁ'}, {0x2D21, U'①'},
      {0x3022, U'唖'}, {0x3021, U'亜'},  // a row already made, a code asked again
      {0x217E, U'◇'}, {0x7E21, 0},       // the last column and the last row
      {0x7921, U'纊'},  // NEC-selected IBM extension (EDh 40h)
      {0x2C24, 0},      // NEC line-drawing row: no CP932 character
      {0x2922, 0},      // unassigned row 9
      {0x2020, 0},      {0x217F, 0}, {0x7F21, 0}, {0x0000, 0},
  };
  for (const JisCase& c : jis_cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.jis);
    EXPECT_EQ(JisToUnicode(c.jis), c.u);
  }
  struct ByteCase {
    uint8_t b;
    char32_t u;
  };
  const ByteCase byte_cases[] = {
      {0x00, 0},      {0x41, U'A'},   {0x5C, U'\\'}, {0x7E, U'~'},  {0x80, 0},
      {0x81, 0},      {0xA0, 0},      {0xA1, 0xFF61}, {0xB1, U'ｱ'}, {0xDF, 0xFF9F},
      {0xE0, 0},      {0xFD, 0},      {0xFF, 0},
  };
  for (const ByteCase& c : byte_cases) {
    SCOPED_TRACE(testing::Message() << std::hex << int(c.b));
    EXPECT_EQ(SjisByteToUnicode(c.b), c.u);
  }
}

TEST(SjisStrings, RoundTripJapaneseText) {
  struct Case {
    const char* utf8;
    std::string sjis;
  };
  const Case cases[] = {
      {"表示\\ソフト", "\x95\x5C\x8E\xA6\\\x83\x5C\x83\x74\x83\x67"},
      {"ｱｲｳ", "\xB1\xB2\xB3"},
      {"①～", "\x87\x40\x81\x60"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    std::string sjis;
    EXPECT_TRUE(Utf8ToSjis(c.utf8, &sjis));
    EXPECT_EQ(sjis, c.sjis);
    EXPECT_EQ(SjisToUtf8(sjis), c.utf8);
  }
  // The wave dash that Linux text uses is taken as CP932's 8160h.
  std::string wave;
  // Checked in this direction only: 8160h comes back as the full-width tilde of the table above,
  // so a wave dash does not survive a round trip.
  EXPECT_TRUE(Utf8ToSjis("〜", &wave));
  EXPECT_EQ(wave, "\x81\x60");

  const std::string long_text = "ディレクトリ「能力表」のファイルをコピーしますか？ ABC_123.TXT 纊ⅰ";
  std::string sjis;
  ASSERT_TRUE(Utf8ToSjis(long_text, &sjis));
  EXPECT_EQ(SjisToUtf8(sjis), long_text);
  // Longer than one conversion buffer.
  std::string big;
  for (int i = 0; i < 500; ++i) big += long_text;
  ASSERT_TRUE(Utf8ToSjis(big, &sjis));
  EXPECT_EQ(SjisToUtf8(sjis), big);
}

// What is replaced depends on the second byte. In 88h 31h only the lead is lost and "1" is kept,
// because 31h cannot be a trail; 85h 40h is a well-formed pair without a character, so both bytes
// go into one U+FFFD.
TEST(SjisStrings, InvalidShiftJisBecomesReplacementAndGoesOn) {
  struct Case {
    const char* name;
    std::string sjis;
    std::string utf8;
  };
  const Case cases[] = {
      {"lone lead at end", "AB\x81", "AB\uFFFD"},
      {"lead + 7Fh", "\x81\x7F", "\uFFFD\x7F"},
      {"lead + byte below 40h", "\x88\x31Z", "\uFFFD" "1Z"},
      {"unassigned pair", "\x85\x40" "A", "\uFFFD" "A"},
      {"80h and A0h", "A\x80\xA0" "B", "A\uFFFD\uFFFD" "B"},
      {"embedded NUL kept", std::string("A\0B", 3), std::string("A\0B", 3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SjisToUtf8(c.sjis), c.utf8);
  }
}

TEST(SjisStrings, Utf8WithoutShiftJisFormReportsFalse) {
  struct Case {
    const char* name;
    std::string utf8;
    std::string sjis;
  };
  // One "?" stands for a whole character or a whole broken piece: four bytes of emoji give one,
  // and so does the cut-off E6h 97h, while the "b" after it is kept.
  const Case cases[] = {
      {"emoji", "a\U0001F600b", "a?b"},
      {"hangul", "\uD55C" "A", "?A"},
      {"stray continuation byte", "a\x80" "b", "a?b"},
      {"invalid byte FFh", "a\xFF" "b", "a?b"},
      {"truncated at end", "a\xE6\x97", "a?"},
      {"broken in the middle", "\xE6\x97" "b\xE6\x97\xA5", "?b\x93\xFA"},
      {"overlong slash", "\xC0\xAF", "?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Old contents show that the output is replaced, not appended to, even when the conversion
    // reports a loss.
    std::string sjis = "stale";
    EXPECT_FALSE(Utf8ToSjis(c.utf8, &sjis));
    EXPECT_EQ(sjis, c.sjis);
  }
}

TEST(SjisLiteral, ConvertsOnceAndKeepsThePointer) {
  const char* text = "表示";
  const char* a = Sj(text);
  EXPECT_STREQ(a, "\x95\x5C\x8E\xA6");
  // EXPECT_EQ on two char pointers compares addresses, not text. The same variable is passed each
  // time because two equal literals need not share an address.
  EXPECT_EQ(Sj(text), a);
  EXPECT_STREQ(Sj("終了"), "\x8F\x49\x97\xB9");
  // Asked again after another literal was converted, which must not have moved the first result.
  EXPECT_EQ(Sj(text), a);
}

// A literal cannot report a loss to its caller, so Sj ends the process instead of returning a "?".
// GoogleTest runs suites whose names end in DeathTest before the others, and matches the pattern
// against what the dying child wrote to stderr.
TEST(SjisLiteralDeathTest, UnconvertibleLiteralAbortsNamingIt) {
  EXPECT_DEATH(Sj("顔\U0001F600"), "no Shift-JIS form.*顔");
}

}  // namespace
}  // namespace platform
