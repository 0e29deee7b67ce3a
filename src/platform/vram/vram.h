// PC-98 text display memory and the console work area inside the DOS address
// space. Cell (x, y) is the word at y * 160 + x * 2 of the code plane; its
// attribute is the word at the same offset of the attribute plane.
#pragma once
#include <cstdint>
#include <string_view>

#include "platform/memory/memory.h"

namespace platform {

constexpr int kTextColumns = 80;
constexpr int kTextMinRows = 20;
constexpr int kTextMaxRows = 50;
constexpr uint32_t kTextCodeFar = FarAddr(kTextCodeSeg, 0);
constexpr uint32_t kTextAttrFar = FarAddr(kTextAttrSeg, 0);
// Console work area: 1 while the function-key line is shown; last row of the
// scroll region (rows - 1 as the console sees them).
constexpr uint32_t kConsoleFkeyLineFar = FarAddr(kConsoleWorkSeg, 0x0111);
constexpr uint32_t kConsoleLastRowFar = FarAddr(kConsoleWorkSeg, 0x0112);

inline uint16_t* TextCodePlane() { return reinterpret_cast<uint16_t*>(FarPtr(kTextCodeFar)); }
inline uint16_t* TextAttrPlane() { return reinterpret_cast<uint16_t*>(FarPtr(kTextAttrFar)); }
inline uint16_t& CellCode(int x, int y) { return TextCodePlane()[y * kTextColumns + x]; }
inline uint16_t& CellAttr(int x, int y) { return TextAttrPlane()[y * kTextColumns + x]; }

// Set the console's idea of the screen from the terminal: `rows` text lines
// that the program may use (clamped to 20..50), function-key line shown or not.
// The last-row byte counts the rows the program sees (the key line takes one).
void VramSetConsole(int terminal_rows, bool fkey_line_shown);
// Rows of the screen as the console work area tells them: the last row of the
// scroll region + 1, and one more while the function-key line is shown.
int VramRows();
bool VramFkeyLineShown();
// Every cell a space with the normal attribute E1h.
void VramClear();

// The two cell words of a double-byte character given by its JIS X 0208
// code (first byte high): left j2 * 256 + (j1 - 20h), right the same with
// bit 7 of the high byte set.
constexpr uint16_t KanjiLeftWord(uint16_t jis) {
  return uint16_t(((jis & 0xFF) << 8) | (((jis >> 8) - 0x20) & 0xFF));
}
constexpr uint16_t KanjiRightWord(uint16_t jis) { return uint16_t(KanjiLeftWord(jis) | 0x8000); }

// Shift-JIS text into row y from column x with attribute `attr`, cut at the
// row's end (a double-byte character that does not fit is left out); for
// the machine's own programs and tests, which draw without the text screen.
void VramPutRow(int x, int y, std::string_view sjis, uint8_t attr);

}  // namespace platform
