// The codes the main loop dispatches: PC-98 key numbers (the high byte of a
// key code, from the machine's own table) and the internal codes that
// commands hand back.
#pragma once
#include <cstdint>

#include "platform/kbdbios/kbdbios.h"
#include "platform/kbdbios/pc98_keys.h"

namespace zol {

// Internal codes. 00h is also the key number of ESC: a command that returns
// it means "wait for the next key", a key read with it is ESC.
constexpr uint8_t kCodeWait = 0x00;
constexpr uint8_t kCodeBell = 0xF0;
constexpr uint8_t kCodeRedraw = 0xFD;
constexpr uint8_t kCodeReReadReturn = 0xFE;
constexpr uint8_t kCodeReRead = 0xFF;
constexpr uint8_t kCodeDriveSelect = platform::kKeyL;  // 25h, the drive selection as its key L

// A refresh code of the commands (-1, -2) as the 8-bit code it stands for.
constexpr uint8_t CodeOf(int16_t result) { return uint8_t(result & 0xFF); }

// Shift state bits as ReadKey returns them.
using platform::kShiftCtrl;
using platform::kShiftGrph;
using platform::kShiftShift;

// The letter ('A'-'Z') a key number types, 0 for other keys.
char LetterOfKey(uint8_t keyNumber);

}  // namespace zol
