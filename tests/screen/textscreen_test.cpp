/*
 * Checks the text screen against an in-memory display with one plane of character codes and one of
 * attributes. MeasureScreen sets g_Screen, whose row count and plane size bound the later drawing.
 * The drawing tests start from a blank or patterned screen, run one or more calls and compare
 * cells in both planes. Sentinel bytes behind the last row show whether a call wrote past the
 * screen.
 */
#include "screen/textscreen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/memory/memory.h"
#include "platform/vram/vram.h"
#include "screen_fixture.h"

namespace zol {
namespace {

// The row count is lastRow + keyLine + 1, as the last row is counted from 0: 23 with a key line
// gives 25. A row takes 160 bytes in a plane, 80 cells of one word, so 25 rows give a planeSize of
// 4000.
TEST(MeasureScreen, RowsFromTheConsoleWorkArea) {
  struct Case { uint8_t lastRow, keyLine; int16_t rows; } cases[] = {
      {24, 0, 25},
      {23, 1, 25},  // the function-key line lies below the scroll region
      {19, 0, 20},
      {18, 1, 20},
      {49, 0, 50},
  };
  for (auto c : cases) {
    *platform::FarPtr(platform::kConsoleLastRowFar) = c.lastRow;
    *platform::FarPtr(platform::kConsoleFkeyLineFar) = c.keyLine;
    int16_t cols = 0, rows = 0;
    MeasureScreen(&cols, &rows);
    EXPECT_EQ(cols, 80);
    EXPECT_EQ(rows, c.rows) << int(c.lastRow) << "/" << int(c.keyLine);
    EXPECT_EQ(g_Screen.rows, c.rows);
    EXPECT_EQ(g_Screen.planeSize, c.rows * 160);
  }
}

// A pair holds the lead byte high and the trail byte low. The cases pin the edges: leads 81h-9Fh
// and E0h-EBh, trails from 40h to FCh without 7Fh.
TEST(ShiftJis, KanjiPairAndJisCode) {
  struct Case { uint16_t pair; int kanji; } pairs[] = {
      {0x8140, 1}, {0x9FFC, 1}, {0xE040, 1}, {0xEBFC, 1}, {0x88A0, 1},
      {0x817F, 0}, {0x813F, 0}, {0x81FD, 0}, {0xEC40, 0}, {0xA040, 0}, {0xB140, 0}, {0xDF40, 0}, {0x8000, 0},
  };
  for (auto c : pairs) EXPECT_EQ(IsKanjiPair(c.pair), c.kanji) << std::hex << c.pair;
  // Two JIS rows share one lead byte, and trails from 9Fh up belong to the second. For 889Fh the
  // row is (88h - 81h) * 2 + 21h + 1 = 30h and the column 9Fh - 7Eh = 21h, giving 3021h. Lead E0h
  // carries on directly after 9Fh, so 9FFCh is in row 5Eh and E040h in row 5Fh.
  struct Jis { uint16_t sjis, jis; } codes[] = {
      {0x8140, 0x2121}, {0x889F, 0x3021}, {0x88FC, 0x307E}, {0x9FFC, 0x5E7E},
      {0xE040, 0x5F21}, {0xEAA4, 0x7426}, {0x86AE, 0x2C30}, {0x82A0, 0x2422},
  };
  for (auto c : codes) EXPECT_EQ(SjisToJis(c.sjis), c.jis) << std::hex << c.sjis;
}

using PutTextTest = ScreenTest;

// A double-byte cell word has the JIS low byte on top and the high byte less 20h below: 3021h
// gives 2110h, and the right half adds bit 15. The literal before "b" is split because the hex
// escape would otherwise take in the b as a further digit.
TEST_F(PutTextTest, CellWordsOfSingleAndDoubleByteText) {
  // 亜 is 889Fh in Shift-JIS, JIS 3021h: left 2110h, right A110h.
  struct Case { const char* text; std::vector<uint16_t> cells; } cases[] = {
      {"AB", {0x0041, 0x0042}},
      {"\x88\x9F", {0x2110, 0xA110}},
      {"a\x88\x9F" "b", {0x0061, 0x2110, 0xA110, 0x0062}},
      {"\xB1\xDF", {0x00B1, 0x00DF}},              // half-width katakana
      {"\x88", {0x0088}},                          // lone lead byte at the end
      {"\x88\x7F", {0x0088, 0x007F}},              // not a trail byte
      {"\x88\x3F", {0x0088, 0x003F}},
      {"\x88\xFD", {0x0088, 0x00FD}},
      {"\xEC\x40", {0x00EC, 0x0040}},              // ECh is no lead byte here
      {"\x88\x3F\x88\x9F", {0x0088, 0x003F, 0x2110, 0xA110}},
  };
  for (const auto& c : cases) {
    UseRows(25);
    PutText(10, 3, c.text);
    for (size_t i = 0; i < c.cells.size(); ++i) EXPECT_EQ(Code(10 + int(i), 3), c.cells[i]) << c.text << " cell " << i;
    EXPECT_EQ(Code(10 + int(c.cells.size()), 3), kCellSpace) << c.text;
    EXPECT_EQ(Attr(10, 3), kAttrNormal);
  }
}

TEST_F(PutTextTest, DoubleByteAtColumn79WrapsToTheNextRow) {
  // Cells run on in memory from row to row: column 79 of row 5 is cell 479, and cell 480 is column
  // 0 of row 6.
  PutText(79, 5, "\x88\x9F");
  EXPECT_EQ(Code(79, 5), 0x2110);
  EXPECT_EQ(Code(0, 6), 0xA110);
}

TEST_F(PutTextTest, WritingStopsAtTheEndOfThePlane) {
  // A 25-row plane has 2000 cells. The text starts at cell 1998, so A and B fit and C and D are
  // dropped.
  PutText(78, 24, "ABCD");
  EXPECT_EQ(Code(78, 24), 'A');
  EXPECT_EQ(Code(79, 24), 'B');
  // A double-byte character whose right half would fall off the screen is not cut.
  PutText(79, 24, "\x88\x9F");
  EXPECT_EQ(Code(79, 24), 'B');
  PutText(0, 25, "X");
  PutTextAttr(0, 30, "X", 0x45);
  PutText(-1, 0, "X");
  ExpectNothingPastPlane();
  EXPECT_EQ(Code(0, 0), kCellSpace);
}

TEST_F(PutTextTest, PutTextAttrColoursExactlyTheCellsWritten) {
  struct Case { const char* text; int cells; } cases[] = {
      {"abc\x88\x9F", 5}, {"", 0}, {"\x88", 1}, {"\x88\x9F\x88\x9F", 4},
  };
  for (const auto& c : cases) {
    UseRows(25);
    // A marker other than the blank shows that an empty text writes no code either.
    Code(20, 7) = 0x1234;
    PutTextAttr(20, 7, c.text, 0xC5);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(Attr(20 + i, 7), i < c.cells ? 0xC5 : kAttrNormal) << c.text << " cell " << i;
    if (c.cells == 0) {
      EXPECT_EQ(Code(20, 7), 0x1234);
    }
  }
  // At the end of the plane only the cells that exist are coloured.
  UseRows(25);
  PutTextAttr(77, 24, "ABCDEF", 0xC5);
  EXPECT_EQ(Attr(77, 24), 0xC5);
  EXPECT_EQ(Attr(79, 24), 0xC5);
  ExpectNothingPastPlane();
}

TEST_F(PutTextTest, PutTextLeavesAttributes) {
  Attr(3, 3) = 0x21;
  PutText(3, 3, "Z");
  EXPECT_EQ(Code(3, 3), 'Z');
  EXPECT_EQ(Attr(3, 3), 0x21);
}

using RectTest = ScreenTest;

TEST_F(RectTest, ClearBlankAndColourTouchOnlyTheirRectangle) {
  enum Op { kClear, kBlank, kColour };
  for (Op op : {kClear, kBlank, kColour}) {
    UseRows(25);
    FillPattern();
    const auto before = Planes();
    // Corners are inclusive. Clear resets codes and attributes, blank only the codes, colour only
    // the attributes; a cell the operation should leave alone must still hold its pattern value.
    if (op == kClear) ClearRect(5, 2, 9, 4);
    if (op == kBlank) BlankRect(5, 2, 9, 4);
    if (op == kColour) SetAttrRect(5, 2, 9, 4, 0x85);
    for (int y = 0; y < 25; ++y) {
      for (int x = 0; x < 80; ++x) {
        bool in = x >= 5 && x <= 9 && y >= 2 && y <= 4;
        uint16_t code = uint16_t(0x100 * y + x), attr = uint16_t(0x1000 + 0x100 * y + x);
        if (in && op != kColour) code = kCellSpace;
        if (in && op == kClear) attr = kAttrNormal;
        if (in && op == kColour) attr = 0x85;
        ASSERT_EQ(Code(x, y), code) << op << " " << x << "," << y;
        ASSERT_EQ(Attr(x, y), attr) << op << " " << x << "," << y;
      }
    }
  }
}

TEST_F(RectTest, RowsPastTheLastRowAreSkipped) {
  ClearRect(0, 20, 79, 40);
  SetAttrRect(0, 23, 79, 26, 0x45);
  // BlankRect leaves attributes alone, so the 45h set on row 24 by the call before it survives.
  // ClearRect has to come first, as it would reset that colour.
  BlankRect(0, 24, 79, 100);
  EXPECT_EQ(Attr(79, 24), 0x45);
  ExpectNothingPastPlane();
}

TEST_F(RectTest, ScrollUpAndDownMoveRowsInsideTheColumns) {
  for (bool up : {true, false}) {
    UseRows(25);
    FillPattern();
    if (up) ScrollRectUp(10, 5, 20, 8);
    else ScrollRectDown(10, 5, 20, 8);
    for (int y = 0; y < 25; ++y) {
      for (int x = 0; x < 80; ++x) {
        int from = y;
        bool in = x >= 10 && x <= 20 && y >= 5 && y <= 8;
        bool cleared = in && y == (up ? 8 : 5);
        // Works out which old row each cell should show. Scrolling up, cell (12, 5) takes row 6
        // and expects code 60Ch. A copy that overwrote a row before reading it would repeat one
        // row and fail here.
        if (in && !cleared) from = up ? y + 1 : y - 1;
        uint16_t code = cleared ? kCellSpace : uint16_t(0x100 * from + x);
        uint16_t attr = cleared ? kAttrNormal : uint16_t(0x1000 + 0x100 * from + x);
        ASSERT_EQ(Code(x, y), code) << (up ? "up " : "down ") << x << "," << y;
        ASSERT_EQ(Attr(x, y), attr) << (up ? "up " : "down ") << x << "," << y;
      }
    }
  }
}

TEST_F(RectTest, ScrollOfOneRowOnlyClearsIt) {
  for (bool up : {true, false}) {
    FillPattern();
    if (up) ScrollRectUp(0, 24, 79, 24);
    else ScrollRectDown(0, 24, 79, 24);
    for (int x = 0; x < 80; ++x) {
      EXPECT_EQ(Code(x, 24), kCellSpace);
      EXPECT_EQ(Attr(x, 24), kAttrNormal);
    }
    EXPECT_EQ(Code(0, 23), 0x100 * 23);
  }
}

TEST_F(RectTest, ScrollReachingPastTheScreenStaysInsideIt) {
  FillPattern();
  // The bottom is cut to row 24, so row 24 receives old row 23 and row 22 is cleared. The scroll
  // up that follows brings that row back to row 23 and clears row 24.
  ScrollRectDown(0, 22, 79, 30);
  EXPECT_EQ(Code(4, 24), 0x100 * 23 + 4);
  EXPECT_EQ(Code(4, 22), kCellSpace);
  ScrollRectUp(0, 23, 79, 30);
  EXPECT_EQ(Code(4, 23), 0x100 * 23 + 4);
  EXPECT_EQ(Code(4, 24), kCellSpace);
  ExpectNothingPastPlane();
}

TEST_F(RectTest, SaveBufferLayoutPerRowCodesThenAttributes) {
  FillPattern();
  uint16_t buf[2 * 3 * 2 + 1];
  // A guard word directly behind the 12 words, 2 rows of 3 codes and 3 attributes, that SaveRect
  // may fill.
  buf[12] = 0xBEEF;
  SaveRect(4, 1, 6, 2, buf);
  const uint16_t expected[12] = {0x104, 0x105, 0x106, 0x1104, 0x1105, 0x1106,
                                 0x204, 0x205, 0x206, 0x1204, 0x1205, 0x1206};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(buf[i], expected[i]) << i;
  EXPECT_EQ(buf[12], 0xBEEF);
  EXPECT_EQ(SaveRectBytes(4, 1, 6, 2), 24u);
}

TEST_F(RectTest, SaveAndRestoreRoundTripAlsoAtTheLastRow) {
  // The size is columns * existing rows * 4 bytes, a code and an attribute word per cell. Columns
  // 30 to 45 and rows 22 to 29 give 16 * 3 * 4 = 192.
  struct Case { int16_t x1, y1, x2, y2; uint32_t bytes; } cases[] = {
      {0, 0, 79, 24, 8000},    // the whole screen
      {30, 20, 45, 24, 320},   // down to the last row
      {30, 22, 45, 29, 192},   // reaching below it: only three rows are kept
      {79, 24, 79, 24, 4},
  };
  for (const auto& c : cases) {
    UseRows(25);
    FillPattern();
    const auto before = Planes();
    std::vector<uint8_t> buf(c.bytes + 16, 0xEE);
    EXPECT_EQ(SaveRectBytes(c.x1, c.y1, c.x2, c.y2), c.bytes);
    SaveRect(c.x1, c.y1, c.x2, c.y2, buf.data());
    for (size_t i = c.bytes; i < buf.size(); ++i) ASSERT_EQ(buf[i], 0xEE) << "buffer overrun at " << i;
    // Destroys codes and attributes first, so the pattern can only come back from the buffer.
    ClearRect(0, 0, 79, 24);
    PutTextAttr(c.x1, c.y1, "\x88\x9F\x88\x9Fxyz", 0x45);
    RestoreRect(c.x1, c.y1, c.x2, c.y2, buf.data());
    for (int y = c.y1; y <= c.y2 && y < 25; ++y)
      for (int x = c.x1; x <= c.x2; ++x) {
        ASSERT_EQ(Code(x, y), uint16_t(0x100 * y + x)) << x << "," << y;
        ASSERT_EQ(Attr(x, y), uint16_t(0x1000 + 0x100 * y + x)) << x << "," << y;
      }
    ExpectNothingPastPlane();
  }
}

}  // namespace
}  // namespace zol
