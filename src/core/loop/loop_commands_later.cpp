// Placeholders of the commands that later parts bring (see loop_commands.h).
#include "core/keycodes.h"
#include "core/loop/loop_commands.h"

namespace zol {


uint8_t SortCommand(int16_t) { return kCodeBell; }

uint8_t FindFiles(int16_t*, int16_t*) { return kCodeBell; }

}  // namespace zol
