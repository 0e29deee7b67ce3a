// Console output into text display memory, as the real console writes it:
// cells at the cursor with the normal attribute, scrolling inside the scroll
// region (rows 0 to the work area's last-row byte).
#pragma once
#include <cstdint>

#include "platform/console/console.h"

namespace platform {

// Last row of the scroll region, from the console work area.
int ConsoleLastRow();
// Keep the cursor on the screen (after the region shrank, or a wild position).
void DisplayClampCursor(ConsoleState* st);

void DisplayPutByte(ConsoleState* st, uint8_t b);  // text or CR, LF, BS, TAB
void DisplayPutPair(ConsoleState* st, uint8_t lead, uint8_t trail);

}  // namespace platform
