/*
 * Checks boxes and windows drawn on the in-memory text screen. OpenWindow keeps the cells it
 * covers and draws a box over them; CloseWindow puts them back. The window tests therefore compare
 * whole copies of both planes from before opening and after closing. Windows that overlap are
 * closed in the reverse order of opening.
 */
#include "screen/window.h"

#include <gtest/gtest.h>

#include "screen/textscreen.h"
#include "screen_fixture.h"

namespace zol {
namespace {

// Cell words of the frame characters (JIS 2C30h ... 2C26h).
constexpr uint16_t kTL = KanjiLeftCell(0x2C30), kTR = KanjiLeftCell(0x2C34);
constexpr uint16_t kBL = KanjiLeftCell(0x2C38), kBR = KanjiLeftCell(0x2C3C);
constexpr uint16_t kH = KanjiLeftCell(0x2C24), kV = KanjiLeftCell(0x2C26);

using WindowTest = ScreenTest;

TEST_F(WindowTest, FramedBoxCoversTheWholeEdgeWithTwoCellCharacters) {
  DrawBox(0, 0, 9, 4, 0xA5, kBoxFrameStyle);
  // Each frame character fills two cells, the right one being the left word with bit 15 set. Ten
  // columns hold a corner, three horizontal pieces and a corner.
  const uint16_t top[10] = {kTL, uint16_t(kTL | 0x8000), kH, uint16_t(kH | 0x8000), kH, uint16_t(kH | 0x8000), kH,
                            uint16_t(kH | 0x8000), kTR, uint16_t(kTR | 0x8000)};
  const uint16_t bottom[10] = {kBL, uint16_t(kBL | 0x8000), kH, uint16_t(kH | 0x8000), kH, uint16_t(kH | 0x8000), kH,
                               uint16_t(kH | 0x8000), kBR, uint16_t(kBR | 0x8000)};
  for (int x = 0; x < 10; ++x) {
    EXPECT_EQ(Code(x, 0), top[x]) << x;
    EXPECT_EQ(Code(x, 4), bottom[x]) << x;
  }
  for (int y = 1; y <= 3; ++y) {
    EXPECT_EQ(Code(0, y), kV);
    EXPECT_EQ(Code(1, y), kV | 0x8000);
    EXPECT_EQ(Code(8, y), kV);
    EXPECT_EQ(Code(9, y), kV | 0x8000);
    for (int x = 2; x <= 7; ++x) EXPECT_EQ(Code(x, y), kCellSpace);
  }
  for (int y = 0; y <= 4; ++y)
    for (int x = 0; x <= 9; ++x) EXPECT_EQ(Attr(x, y), 0xA5);
  EXPECT_EQ(Attr(10, 0), kAttrNormal);
}

TEST_F(WindowTest, StylesZeroAndFourColourTheBoxOrItsRing) {
  for (uint16_t style : {uint16_t(0), kBoxRing}) {
    UseRows(25);
    FillPattern();
    DrawBox(2, 3, 8, 7, 0x85, style);
    for (int y = 3; y <= 7; ++y)
      for (int x = 2; x <= 8; ++x) {
        bool ring = x == 2 || x == 8 || y == 3 || y == 7;
        EXPECT_EQ(Code(x, y), kCellSpace);
        // With kBoxRing the inside is reset to the normal attribute, not left as it was; with
        // style 0 the whole box takes the colour.
        EXPECT_EQ(Attr(x, y), (style == kBoxRing && !ring) ? kAttrNormal : 0x85) << style << " " << x << "," << y;
      }
    EXPECT_EQ(Attr(9, 3), 0x1000 + 0x300 + 9);
    EXPECT_EQ(Attr(2, 8), 0x1000 + 0x800 + 2);
  }
}

TEST_F(WindowTest, OddWidthFramedWindowLosesItsLastColumn) {
  FillPattern();
  const auto before = Planes();
  // Columns 0 to 72 are 73 cells, which two-cell frame characters cannot fill, so the box ends at
  // column 71. The window's fields leave out one cell on each side: 72 - 2 = 70 wide and 9 - 2 = 7
  // high.
  Window* w = OpenWindow(0, 2, 72, 10, 0xA5, kBoxFrameStyle);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->left, 1);
  EXPECT_EQ(w->top, 3);
  EXPECT_EQ(w->width, 70);
  EXPECT_EQ(w->height, 7);
  EXPECT_EQ(w->attribute, 0xA5);
  EXPECT_EQ(Code(70, 2), kTR);
  EXPECT_EQ(Attr(71, 5), 0xA5);
  EXPECT_EQ(Code(72, 5), 0x500 + 72);  // column 72 is not part of the window
  EXPECT_EQ(Attr(72, 5), 0x1500 + 72);
  CloseWindow(w);
  EXPECT_EQ(Planes(), before);
}

TEST_F(WindowTest, WindowBelowTheLastRowSavesAndRestoresTheRowsThatExist) {
  FillPattern();
  const auto before = Planes();
  Window* w = OpenWindow(10, 21, 30, 28, 0xA5, kBoxFrameStyle);
  ASSERT_NE(w, nullptr);
  // Row 24 shows a side piece because the bottom edge belongs to row 28, which is off the screen.
  EXPECT_EQ(Code(10, 24), kV);
  ExpectNothingPastPlane();
  CloseWindow(w);
  EXPECT_EQ(Planes(), before);
}

TEST_F(WindowTest, DialogOverTheViewerRestoresItCellForCell) {
  FillPattern();
  const auto screen = Planes();
  Window* viewer = OpenWindow(0, 10, 79, 17, 0xA5, 0);
  ASSERT_NE(viewer, nullptr);
  PutText(viewer->left, viewer->top, "\x88\x9F text of the viewer");
  const auto withViewer = Planes();
  Window* dialog = OpenWindow(20, 8, 59, 14, 0xA5, kBoxFrameStyle);
  ASSERT_NE(dialog, nullptr);
  // The field `left` is 21, still the right half of the frame character at 20, so text starts one
  // cell further on.
  PutTextAttr(int16_t(dialog->left + 1), dialog->top, "Y/N", 0xE5);
  // The dialog's saved cells include part of the viewer, so it has to close first; closed last, it
  // would put viewer cells back on the screen.
  CloseWindow(dialog);
  EXPECT_EQ(Planes(), withViewer);
  CloseWindow(viewer);
  EXPECT_EQ(Planes(), screen);
}

TEST_F(WindowTest, NegativeCornerOrSizeOpensNothing) {
  FillPattern();
  const auto before = Planes();
  struct Case { int16_t x1, y1, x2, y2; } cases[] = {{-1, 0, 10, 5}, {0, -1, 10, 5}, {10, 0, 5, 5}, {0, 5, 10, 2}};
  // The last two cases have their second corner left of or above the first. A refused window must
  // not have drawn anything.
  for (auto c : cases) EXPECT_EQ(OpenWindow(c.x1, c.y1, c.x2, c.y2, 0xA5, kBoxFrameStyle), nullptr);
  EXPECT_EQ(Planes(), before);
}

}  // namespace
}  // namespace zol
