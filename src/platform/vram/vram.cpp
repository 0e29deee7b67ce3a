#include "platform/vram/vram.h"

namespace platform {
void VramSetConsole(int terminal_rows, bool fkey_line_shown) {
  if (terminal_rows < kTextMinRows) terminal_rows = kTextMinRows;
  if (terminal_rows > kTextMaxRows) terminal_rows = kTextMaxRows;
  int rows = fkey_line_shown ? terminal_rows - 1 : terminal_rows;
  *FarPtr(kConsoleFkeyLineFar) = fkey_line_shown ? 1 : 0;
  *FarPtr(kConsoleLastRowFar) = uint8_t(rows - 1);
}

int VramRows() { return *FarPtr(kConsoleLastRowFar) + 1 + (VramFkeyLineShown() ? 1 : 0); }
bool VramFkeyLineShown() { return *FarPtr(kConsoleFkeyLineFar) != 0; }

void VramClear() {
  for (int i = 0; i < kTextColumns * kTextMaxRows; ++i) {
    TextCodePlane()[i] = 0x0020;
    TextAttrPlane()[i] = 0x00E1;
  }
}

}  // namespace platform
