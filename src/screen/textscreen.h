// The text screen: cells of PC-98 text display memory written directly, a
// 16-bit character code and a 16-bit attribute word per cell. Coordinates are
// columns 0-79 and rows from 0; rectangles are inclusive corner pairs. Every
// width and position counts Shift-JIS bytes, one cell per byte.
#pragma once
#include <cstdint>

#include "platform/vram/vram.h"

namespace zol {

// Normal attribute: white, shown, no effects. Every clear writes it.
constexpr uint16_t kAttrNormal = 0x00E1;
constexpr uint16_t kCellSpace = 0x0020;

// Attribute bits.
constexpr uint16_t kAttrShown = 0x01;
constexpr uint16_t kAttrBlink = 0x02;
constexpr uint16_t kAttrReverse = 0x04;
constexpr uint16_t kAttrUnderline = 0x08;
constexpr uint16_t kAttrVLine = 0x10;

struct ScreenGeometry {
  int16_t columns = 80;
  int16_t rowPitch = 160;    // bytes per row in one plane
  int16_t rows = 25;         // until MeasureScreen has run
  uint16_t planeSize = 4000; // rows * rowPitch
  uint32_t display = 0xA0000000u;  // far address of the code plane, A000:0000
};
extern ScreenGeometry g_Screen;

// Rows from the console work area (0060:0112 last row of the scroll region,
// 0060:0111 function-key line shown). Sets g_Screen; returns 80 and the rows.
void MeasureScreen(int16_t* columns, int16_t* rows);

void ClearRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2);   // spaces, E1h
void BlankRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2);   // spaces only
void SetAttrRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint16_t attr);

// Write a NUL-terminated Shift-JIS string from (x, y) in memory order (past
// column 79 it goes on at column 0 of the next row), stopping at the last
// cell of the screen. PutTextAttr then colours exactly the cells written.
void PutText(int16_t x, int16_t y, const char* sjis);
void PutTextAttr(int16_t x, int16_t y, const char* sjis, uint16_t attr);

// Rows move by one line inside the rectangle; the row that comes free is
// cleared (space, E1h). Cells outside x1..x2 never move.
void ScrollRectUp(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void ScrollRectDown(int16_t x1, int16_t y1, int16_t x2, int16_t y2);

// Buffer layout, for each row present on the screen from y1 to y2: the w
// code words of cells x1..x2, then their w attribute words (little-endian).
// A whole rectangle takes SaveRectBytes; rows beyond the plane take no room.
uint32_t SaveRectBytes(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void SaveRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2, void* buffer);
void RestoreRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2, const void* buffer);

// Console cursor on (non-zero) or off.
void ShowCursor(int16_t flag);

// First byte in the high byte, second in the low byte: 1 when they form a
// double-byte character (lead 81h-9Fh or E0h-EBh, trail 40h-FCh but 7Fh).
int IsKanjiPair(uint16_t pair);
// Shift-JIS double-byte code -> JIS X 0208 code (first byte high).
uint16_t SjisToJis(uint16_t sjis);

// The two cell words of a double-byte character with JIS code `jis`.
constexpr uint16_t KanjiLeftCell(uint16_t jis) { return platform::KanjiLeftWord(jis); }
constexpr uint16_t KanjiRightCell(uint16_t jis) { return platform::KanjiRightWord(jis); }

}  // namespace zol
