// Running a macro of the settings (GRPH with a letter, or RETURN on the
// macro list's cursor).
#include "commands/handover.h"
#include "common/configblock.h"
#include "core/keycodes.h"
#include "core/loop/loop_commands.h"
#include "core/loop/mainloop.h"
#include "core/loop/mainloop_parts.h"

namespace zol {

uint8_t RunMacro(int16_t n) {
  if (n < 0 || n >= kMacroEntries) return kCodeWait;
  const char* entry = Cfg().MacroTable[n];
  if (entry[0] == 0) return kCodeWait;
  return HandOverSetting(kHandOverMacro, entry, kMacroEntryLen);
}

}  // namespace zol
