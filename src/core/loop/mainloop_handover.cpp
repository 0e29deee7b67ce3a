// The loop's side of a hand-over: a command handed to the launcher ends the
// run at once, nothing after it may draw or try another command.
#include "commands/handover.h"
#include "commands/macro_list.h"
#include "core/keycodes.h"
#include "core/loop/mainloop.h"
#include "core/loop/mainloop_parts.h"

namespace zol {

uint8_t HandOverFromLoop(int16_t action, const char* text) {
  if (HandOver(action, g_Loop.activePane, g_Loop.cursorRow, text) == kHandedOver) g_Loop.handedOver = true;
  return kCodeWait;
}

uint8_t HandOverSetting(int16_t action, const char* setting, int slot) {
  char text[kCommandLineChars + 1];
  SettingText(text, sizeof text, setting, slot);
  return HandOverFromLoop(action, text);
}

uint8_t MacroFromLoop(int16_t n) {
  if (RunMacro(n, g_Loop.activePane, g_Loop.cursorRow) == kHandedOver) g_Loop.handedOver = true;
  return kCodeWait;
}

}  // namespace zol
