// The key numbers a key code may carry in its high byte: a key of the
// keyboard, kKeyText with a Shift-JIS byte, or SHIFT or CTRL with f1-f10.
#pragma once
#include <cstdint>

#include "platform/kbdbios/pc98_keys.h"

inline bool IsKeyCodeNumber(uint8_t number) {
  if (number <= platform::kKeyText) return true;
  return (number >= platform::kKeyShiftF1 && number < platform::kKeyShiftF1 + 10) ||
         (number >= platform::kKeyCtrlF1 && number < platform::kKeyCtrlF1 + 10);
}
