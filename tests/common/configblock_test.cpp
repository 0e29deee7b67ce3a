/*
 * Reads the shipped settings as raw bytes and compares numbers, strings and colour words with
 * literal values at literal offsets, so a field that moves, changes width or gets another default
 * fails here. The checks share the byte view of Cfg() and write nothing to it, so they hold only
 * while nothing else in the process has changed the settings.
 */
#include "common/configblock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace zol {
namespace {

// The block as the customizer sees it in the file: bytes at fixed offsets.
const uint8_t* Bytes() { return reinterpret_cast<const uint8_t*>(&Cfg()); }
// Joins the bytes lowest first, whatever the host's own byte order: FF 07 at 7654 gives 0xFF |
// 0x07 << 8 = 2047. The result has 32 bits, so size must not pass 4.
uint32_t Number(size_t off, size_t size) {
  uint32_t v = 0;
  for (size_t i = 0; i < size; ++i) v |= uint32_t(Bytes()[off + i]) << (8 * i);
  return v;
}
// Stops at the first zero byte, so an entry without one would run on into the next field.
std::string Text(size_t off) { return reinterpret_cast<const char*>(Bytes() + off); }

TEST(ConfigBlock, ShippedNumbersAtTheirOffsetsLittleEndian) {
  struct Case { const char* name; size_t off, size; uint32_t value; } cases[] = {
      {"Attribute", 7646, 2, 0x0037}, {"ViewMode", 7648, 2, 0x000F},  {"SortKey1-4", 7650, 4, 0},
      {"FilesMax", 7654, 2, 2047},    {"TreeMax", 7656, 2, 4095},      {"MarkMax", 7658, 2, 512},
      {"MarkPathMax", 7660, 2, 64},   {"PushOut", 7662, 2, 0},        {"PathOptimize", 7664, 2, 1},
      {"TextBackup", 7666, 2, 1},     {"BeepFlg", 7668, 2, 1},        {"PathRestore", 7670, 2, 1},
      {"QVLine", 7672, 2, 6},         {"QVTab", 7674, 2, 4},          {"FWLine", 7676, 2, 16},
      {"SSTime", 7678, 2, 5},         {"TreeDrive", 7680, 4, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(Number(c.off, c.size), c.value) << c.name;
}

TEST(ConfigBlock, ShippedTextsAtTheirOffsets) {
  struct Case { size_t off; const char* text; } cases[] = {
      {0, "zol98"}, {6, "edit"}, {38, "lha u"}, {70, "lha x"}, {102, "type"}, {134, "saver"},
      {4262 + 51 * 64, "zolcust"},  // macro of the letter z
      {7684, ""},                   // TreePath
  };
  for (const auto& c : cases) EXPECT_EQ(Text(c.off), c.text) << c.off;
  // Every other extension and macro entry is empty.
  for (int i = 0; i < kExtEntries; ++i) EXPECT_EQ(Bytes()[166 + i * 64], 0) << "extension " << i;
  // Stops before 51, the letter z, which ships with a macro; capitals take 0 to 25 and small
  // letters 26 to 51.
  for (int i = 0; i < 51; ++i) EXPECT_EQ(Bytes()[4262 + i * 64], 0) << "macro " << i;
  EXPECT_EQ(MacroIndexOfLetter('A'), 0);
  EXPECT_EQ(MacroIndexOfLetter('a'), 26);
  EXPECT_EQ(MacroIndexOfLetter('z'), 51);
}

TEST(ConfigBlock, ShippedColourWordsInTableOrder) {
  const uint16_t expected[kColorCount] = {
      0x00E1, 0x0081, 0x0021, 0x0061, 0x00A1, 0x00A5, 0x00C5, 0x0085, 0x00C9, 0x00E1,
      0x0021, 0x00E5, 0x00C5, 0x00C5, 0x0085, 0x00A5, 0x00A5, 0x00E1, 0x00C1, 0x00C5,
      0x00A5, 0x00E1, 0x0085, 0x00E5, 0x00A5, 0x00A1, 0x00E1, 0x00E7,
  };
  for (int i = 0; i < kColorCount; ++i) EXPECT_EQ(Number(7590 + 2 * i, 2), expected[i]) << "colour " << i;
  EXPECT_EQ(Cfg().Colors[Color_Title], 0x00A5);
  EXPECT_EQ(Cfg().Colors[Color_Frame], 0x0085);
  EXPECT_EQ(Cfg().Colors[Color_DBInpCsr], 0x00E7);
}

}  // namespace
}  // namespace zol
