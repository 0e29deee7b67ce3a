/*
 * The text planes and the console's two work-area bytes are read and written directly in DOS
 * memory, so the screen's height is kept there and not in a variable here.
 */
#include "platform/vram/vram.h"

#include <algorithm>

#include "platform/sjis/sjis.h"

namespace platform {
void VramSetConsole(int terminal_rows, bool fkey_line_shown) {
  if (terminal_rows < kTextMinRows) terminal_rows = kTextMinRows;
  if (terminal_rows > kTextMaxRows) terminal_rows = kTextMaxRows;
  // 25 terminal rows with the key line give rows = 24 and a last-row byte of 23; VramRows gets the
  // 25 back as 23 + 1 + 1.
  int rows = fkey_line_shown ? terminal_rows - 1 : terminal_rows;
  *FarPtr(kConsoleFkeyLineFar) = fkey_line_shown ? 1 : 0;
  *FarPtr(kConsoleLastRowFar) = uint8_t(rows - 1);
}

int VramRows() { return *FarPtr(kConsoleLastRowFar) + 1 + (VramFkeyLineShown() ? 1 : 0); }
bool VramFkeyLineShown() { return *FarPtr(kConsoleFkeyLineFar) != 0; }

void VramClear() {
  // The planes are looked up once: each look-up goes through the machine's memory.
  std::fill_n(TextCodePlane(), kTextColumns * kTextMaxRows, uint16_t(0x0020));
  std::fill_n(TextAttrPlane(), kTextColumns * kTextMaxRows, uint16_t(0x00E1));
}

void VramPutRow(int x, int y, std::string_view sjis, uint8_t attr) {
  for (size_t i = 0; i < sjis.size() && x < kTextColumns; ++i) {
    auto b = uint8_t(sjis[i]);
    // A lead byte with no valid trail after it falls to the else branch and fills one cell
    // unchanged.
    if (i + 1 < sjis.size() && IsSjisLeadStrict(b) && IsSjisTrail(uint8_t(sjis[i + 1]))) {
      // In column 79 the right half would land in the first cell of the next row.
      if (x + 1 >= kTextColumns) break;
      uint16_t jis = SjisToJisCode(uint16_t(b << 8 | uint8_t(sjis[i + 1])));
      CellCode(x, y) = KanjiLeftWord(jis);
      CellCode(x + 1, y) = KanjiRightWord(jis);
      CellAttr(x, y) = CellAttr(x + 1, y) = attr;
      x += 2;
      ++i;
    } else {
      CellCode(x, y) = b;
      CellAttr(x, y) = attr;
      ++x;
    }
  }
}

}  // namespace platform
