// Placeholders of the commands that later parts bring (see loop_commands.h).
#include "core/keycodes.h"
#include "core/loop/leave_handover.h"
#include "core/loop/loop_commands.h"

namespace zol {

int16_t HandOver(int16_t action, int16_t pane, int16_t row, const char* text) {
  if (action != kHandOverSaver || !text) return kNotBuilt;
  return EndRunForCommand(kRequestRunListView, pane, row, text);
}


uint8_t PrepareCopy(int16_t, int16_t) { return kCodeBell; }
uint8_t PrepareMove(int16_t, int16_t) { return kCodeBell; }
uint8_t PrepareRencpy(int16_t, int16_t) { return kCodeBell; }
uint8_t TransferMarked(int16_t) { return kCodeBell; }

uint8_t PrepareDirectoryCopy(int16_t, uint16_t, int16_t) { return kCodeBell; }
uint8_t CopyDirectories(int16_t, const char*) { return kCodeBell; }

uint8_t SortCommand(int16_t) { return kCodeBell; }

uint8_t Pack(int16_t, int16_t) { return kCodeBell; }
uint8_t Unpack(int16_t, int16_t) { return kCodeBell; }

uint8_t FindFiles(int16_t*, int16_t*) { return kCodeBell; }

uint8_t ShowHelp() { return kCodeBell; }
void QuickViewOpen() {}
void QuickViewClose() {}

void MacroListFollow(uint16_t, uint16_t) {}

}  // namespace zol
