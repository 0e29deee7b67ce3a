/*
 * Fills a byte array by hand and reads it through a LauncherBlock pointer, so a change in field
 * order, width or padding shows up as a wrong value.
 */
#include "core/launcherblock.h"

#include <gtest/gtest.h>

#include <cstring>

namespace zol {
namespace {

// The launcher writes the block as bytes at fixed offsets; the fields must read them back.
TEST(LauncherBlockLayout, FieldsReadTheBytesAtTheirOffsets) {
  alignas(16) uint8_t raw[kLbMinSize] = {};
  const uint8_t words[][3] = {
      {0x00, 0xFE, 0xFF},  // request -2
      {0x02, 0x01, 0x00},  // file pane
      {0x04, 0x0C, 0x00}, {0x06, 0x34, 0x12}, {0x08, 0x19, 0x00}, {0x0A, 0x21, 0x00},
  };
  // Low byte first: 34 12 at offset 6 must read back as 0x1234.
  for (const auto& w : words) raw[w[0]] = w[1], raw[w[0] + 1] = w[2];
  std::memcpy(raw + 0x0C, "*.TXT", 6);
  std::memcpy(raw + 0x1A, "\x01\x82\x03\x04", 4);
  // The last character's second byte is 0x5C, the code of a backslash; the count of 10 includes
  // the closing zero.
  std::memcpy(raw + 0x1E, "C:\\SRC\\\x95\x5C", 10);
  const LauncherBlock* lb = reinterpret_cast<const LauncherBlock*>(raw);
  EXPECT_EQ(lb->request, kRequestRunListView);
  EXPECT_EQ(lb->activePane, 1);
  EXPECT_EQ(lb->fileCursorRow, 12);
  EXPECT_EQ(lb->fileCursorEntry, 0x1234);
  EXPECT_EQ(lb->macroCursor, 25);
  EXPECT_EQ(lb->viewOptions, kViewNarrowTree | kViewLowerCase);
  EXPECT_STREQ(lb->filePattern, "*.TXT");
  EXPECT_EQ(lb->sortKeys[1], 0x82);
  EXPECT_STREQ(lb->startDir, "C:\\SRC\\\x95\x5C");
  EXPECT_EQ(LauncherCommandListOff(0), 0x5E);
  // The second list starts 0x3E80, or 16000, bytes after the first.
  EXPECT_EQ(LauncherCommandListOff(1), 0x3EDE);
}

}  // namespace
}  // namespace zol
