#include "core/loop/mainloop.h"

#include "common/configblock.h"
#include "core/keycodes.h"
#include "platform/console/console.h"

namespace zol {

LoopState g_Loop;

namespace {

void Bell() {
  if (Cfg().BeepFlg != 0) platform::DosPutChar(0x07);
}

bool IsInternal(uint8_t code) {
  return code == kCodeRedraw || code == kCodeReReadReturn || code == kCodeReRead;
}

}  // namespace

uint8_t DispatchKey(uint8_t code, uint16_t shift) {
  // The re-read codes mean the same with any key held.
  if (IsInternal(code)) return MainKey(code, shift);
  if (shift & kShiftGrph) return MacroKey(code, shift);
  if (shift & kShiftCtrl) {
    uint8_t next = CtrlKey(code, shift);
    // What a CTRL command hands back goes through the main table at once,
    // so that FFh re-reads now and F0h rings now.
    if (next == kCodeWait || next == kCodeBell) return next;
    return MainKey(next, shift);
  }
  return MainKey(code, shift);
}

LoopEnd MainLoop(uint8_t firstCode) {
  LoopState& s = g_Loop;
  s.quit = false;
  s.handedOver = false;
  s.prevShift = kShiftUnknown;
  uint8_t code = firstCode;
  uint16_t shift = 0;
  for (;;) {
    s.shift = shift;
    s.plainNext = false;
    code = DispatchKey(code, shift);
    if (code == kCodeBell) Bell();
    if (s.handedOver) return LoopEnd::HandedOver;
    if (s.quit) return LoopEnd::Quit;
    if (code != kCodeWait && code != kCodeBell) {
      // With CTRL still in the shift state the RIGHT after FEh would move
      // the tree cursor, and 25h would ring instead of choosing a drive.
      if (s.plainNext) shift = uint16_t(shift & ~(kShiftCtrl | kShiftGrph));
      continue;
    }
    uint16_t keyCode = 0;
    if (!IdleWait(&keyCode, &shift)) return LoopEnd::HandedOver;
    code = uint8_t(keyCode >> 8);
  }
}

}  // namespace zol
