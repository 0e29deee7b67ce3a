// Placeholders of the commands that later parts bring (see loop_commands.h).
#include "core/keycodes.h"
#include "core/loop/loop_commands.h"

namespace zol {


uint8_t PrepareDirectoryCopy(int16_t, uint16_t, int16_t) { return kCodeBell; }
uint8_t CopyDirectories(int16_t, const char*) { return kCodeBell; }

uint8_t Pack(int16_t, int16_t) { return kCodeBell; }
uint8_t Unpack(int16_t, int16_t) { return kCodeBell; }

void MacroListFollow(uint16_t, uint16_t) {}

}  // namespace zol
