// The codes the main loop dispatches: PC-98 key numbers (the high byte of a
// key code) and the internal codes that commands hand back.
#pragma once
#include <cstdint>

// The internal codes: kCodeWait 00h (also the key number of ESC: a command
// that returns it means "wait for the next key", a key read with it is ESC),
// kCodeBell F0h, kCodeRedraw FDh, kCodeReReadReturn FEh, kCodeReRead FFh,
// kCodeDriveSelect 25h (the key L).
#include "tree/browse.h"

namespace zol {

// A refresh code of the commands (-1, -2) as the 8-bit code it stands for.
constexpr uint8_t CodeOf(int16_t result) { return uint8_t(result & 0xFF); }

namespace key {
constexpr uint8_t Esc = 0x00;
constexpr uint8_t Caret = 0x0C;      // ^
constexpr uint8_t Yen = 0x0D;        // the backslash key
constexpr uint8_t Tab = 0x0F;
constexpr uint8_t Q = 0x10;
constexpr uint8_t W = 0x11;
constexpr uint8_t E = 0x12;
constexpr uint8_t R = 0x13;
constexpr uint8_t T = 0x14;
constexpr uint8_t U = 0x16;
constexpr uint8_t I = 0x17;
constexpr uint8_t P = 0x19;
constexpr uint8_t AtMark = 0x1A;
constexpr uint8_t Return = 0x1C;
constexpr uint8_t A = 0x1D;
constexpr uint8_t S = 0x1E;
constexpr uint8_t D = 0x1F;
constexpr uint8_t F = 0x20;
constexpr uint8_t H = 0x22;
constexpr uint8_t K = 0x24;
constexpr uint8_t L = 0x25;
constexpr uint8_t Colon = 0x27;
constexpr uint8_t X = 0x2A;
constexpr uint8_t C = 0x2B;
constexpr uint8_t V = 0x2C;
constexpr uint8_t B = 0x2D;
constexpr uint8_t M = 0x2F;
constexpr uint8_t Underscore = 0x33;
constexpr uint8_t Space = 0x34;
constexpr uint8_t RollUp = 0x36;
constexpr uint8_t RollDown = 0x37;
constexpr uint8_t Del = 0x39;
constexpr uint8_t Up = 0x3A;
constexpr uint8_t Left = 0x3B;
constexpr uint8_t Right = 0x3C;
constexpr uint8_t Down = 0x3D;
constexpr uint8_t HomeClr = 0x3E;
constexpr uint8_t Help = 0x3F;
constexpr uint8_t KeypadStar = 0x45;
constexpr uint8_t F1 = 0x62;  // f1-f10: 62h-6Bh
constexpr uint8_t ShiftF1 = 0x82;  // SHIFT+f1-f10: 82h-8Bh

constexpr uint8_t Fn(int n) { return uint8_t(F1 + n - 1); }
constexpr uint8_t ShiftFn(int n) { return uint8_t(ShiftF1 + n - 1); }
}  // namespace key

// Shift state bits as ReadKey returns them.
constexpr uint16_t kShiftShift = 0x01;
constexpr uint16_t kShiftGrph = 0x08;
constexpr uint16_t kShiftCtrl = 0x10;

// The letter ('A'-'Z') a key number types, 0 for other keys.
char LetterOfKey(uint8_t keyNumber);

}  // namespace zol
