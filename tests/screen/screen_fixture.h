// The in-memory display of a 25-row screen, cleared, with the rest of the
// planes' memory (past the last row) filled with a sentinel so that a write
// beyond the screen shows.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/memory/memory.h"
#include "platform/vram/vram.h"
#include "screen/textscreen.h"

namespace zol {

constexpr uint8_t kSentinel = 0x5A;

class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override { UseRows(25); }

  void UseRows(int rows) {
    std::memset(platform::FarPtr(platform::kTextCodeFar), kSentinel, 0x4000);
    platform::VramSetConsole(rows, false);
    MeasureScreen(nullptr, nullptr);
    for (int y = 0; y < rows; ++y)
      for (int x = 0; x < 80; ++x) Code(x, y) = kCellSpace, Attr(x, y) = kAttrNormal;
  }

  static uint16_t& Code(int x, int y) { return platform::CellCode(x, y); }
  static uint16_t& Attr(int x, int y) { return platform::CellAttr(x, y); }

  // Both planes, whole (8 KB each), to compare before and after.
  static std::vector<uint8_t> Planes() {
    const uint8_t* p = platform::FarPtr(platform::kTextCodeFar);
    return std::vector<uint8_t>(p, p + 0x4000);
  }

  // Every cell gets a distinct code and attribute.
  static void FillPattern() {
    for (int y = 0; y < g_Screen.rows; ++y)
      for (int x = 0; x < 80; ++x) Code(x, y) = uint16_t(0x100 * y + x), Attr(x, y) = uint16_t(0x1000 + 0x100 * y + x);
  }

  // No byte past the screen's rows changed in either plane.
  static void ExpectNothingPastPlane() {
    const uint8_t* code = platform::FarPtr(platform::kTextCodeFar);
    for (uint32_t i = g_Screen.planeSize; i < 0x2000; ++i) ASSERT_EQ(code[i], kSentinel) << "code plane byte " << i;
    for (uint32_t i = g_Screen.planeSize; i < 0x2000; ++i) ASSERT_EQ(code[0x2000 + i], kSentinel) << "attr plane byte " << i;
  }
};

}  // namespace zol
