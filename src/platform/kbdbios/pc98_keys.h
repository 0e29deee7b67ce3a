// The PC-98 keyboard as the BIOS reports it: key numbers, the character each
// key gives (plain, with SHIFT, in KANA mode) and how SHIFT, CTRL and the
// function keys change a key code. Shared by the terminal decoder and the key
// script, so that both deliver exactly what the real keyboard would.
//
// Characters of keys without a character are 0. The cursor keys follow the
// machine's control codes (UP 0Bh, DOWN 0Ah, RIGHT 0Ch, HOME/CLR 1Ah) except
// LEFT, which gives 0: its 08h would make the text input line take it for BS,
// since that line treats every 08h as BS whatever the key number. DEL gives
// 7Fh, f1-f10 give 0. Layout of the symbol keys: - =, ^ ~, \ |, @ `, [ {,
// ; +, : *, ] }, , <, . >, / ?, _ on the key right of / (33h).
#pragma once
#include <cstdint>
#include <string_view>

namespace platform {

// The key numbers (the high byte of a key code), in a namespace of their own
// so that a module can take them all in with one using-directive.
inline namespace keys {

constexpr uint8_t kKeyEsc = 0x00;
constexpr uint8_t kKeyCaret = 0x0C;  // ^
constexpr uint8_t kKeyYen = 0x0D;    // the backslash key
constexpr uint8_t kKeyBs = 0x0E;
constexpr uint8_t kKeyTab = 0x0F;
constexpr uint8_t kKeyQ = 0x10;
constexpr uint8_t kKeyW = 0x11;
constexpr uint8_t kKeyE = 0x12;
constexpr uint8_t kKeyR = 0x13;
constexpr uint8_t kKeyT = 0x14;
constexpr uint8_t kKeyY = 0x15;
constexpr uint8_t kKeyU = 0x16;
constexpr uint8_t kKeyI = 0x17;
constexpr uint8_t kKeyO = 0x18;
constexpr uint8_t kKeyP = 0x19;
constexpr uint8_t kKeyAtMark = 0x1A;
constexpr uint8_t kKeyOpenBracket = 0x1B;  // [
constexpr uint8_t kKeyReturn = 0x1C;
constexpr uint8_t kKeyA = 0x1D;
constexpr uint8_t kKeyS = 0x1E;
constexpr uint8_t kKeyD = 0x1F;
constexpr uint8_t kKeyF = 0x20;
constexpr uint8_t kKeyG = 0x21;
constexpr uint8_t kKeyH = 0x22;
constexpr uint8_t kKeyJ = 0x23;
constexpr uint8_t kKeyK = 0x24;
constexpr uint8_t kKeyL = 0x25;
constexpr uint8_t kKeyColon = 0x27;
constexpr uint8_t kKeyCloseBracket = 0x28;  // ]
constexpr uint8_t kKeyZ = 0x29;
constexpr uint8_t kKeyX = 0x2A;
constexpr uint8_t kKeyC = 0x2B;
constexpr uint8_t kKeyV = 0x2C;
constexpr uint8_t kKeyB = 0x2D;
constexpr uint8_t kKeyN = 0x2E;
constexpr uint8_t kKeyM = 0x2F;
constexpr uint8_t kKeyUnderscore = 0x33;
constexpr uint8_t kKeySpace = 0x34;
constexpr uint8_t kKeyXfer = 0x35;
constexpr uint8_t kKeyRollUp = 0x36;    // PageDown
constexpr uint8_t kKeyRollDown = 0x37;  // PageUp
constexpr uint8_t kKeyIns = 0x38;
constexpr uint8_t kKeyDel = 0x39;
constexpr uint8_t kKeyUp = 0x3A;
constexpr uint8_t kKeyLeft = 0x3B;
constexpr uint8_t kKeyRight = 0x3C;
constexpr uint8_t kKeyDown = 0x3D;
constexpr uint8_t kKeyHomeClr = 0x3E;
constexpr uint8_t kKeyHelp = 0x3F;
constexpr uint8_t kKeyKpMinus = 0x40;
constexpr uint8_t kKeyKpSlash = 0x41;
constexpr uint8_t kKeyKpStar = 0x45;
constexpr uint8_t kKeyKpPlus = 0x49;
constexpr uint8_t kKeyKpEqual = 0x4D;
constexpr uint8_t kKeyKpComma = 0x4F;
constexpr uint8_t kKeyKpPoint = 0x50;
constexpr uint8_t kKeyNfer = 0x51;
constexpr uint8_t kKeyF1 = 0x62;       // f1-f10: 62h-6Bh
constexpr uint8_t kKeyShiftF1 = 0x82;  // SHIFT+f1-f10 in a key code: 82h-8Bh
constexpr uint8_t kKeyCtrlF1 = 0x92;   // CTRL+f1-f10 in a key code: 92h-9Bh
constexpr uint8_t kKeyShift = 0x70;
constexpr uint8_t kKeyCaps = 0x71;
constexpr uint8_t kKeyKana = 0x72;
constexpr uint8_t kKeyGrph = 0x73;
constexpr uint8_t kKeyCtrl = 0x74;
// Not a key of the machine: bytes of text that an input method delivers
// (a double-byte character comes as two such key codes, lead byte first).
// No command is bound to it, and it is never 00h (ESC).
constexpr uint8_t kKeyText = 0x7F;

// fn (1-10) plain and with SHIFT.
constexpr uint8_t FunctionKey(int n) { return uint8_t(kKeyF1 + n - 1); }
constexpr uint8_t ShiftFunctionKey(int n) { return uint8_t(kKeyShiftF1 + n - 1); }

}  // namespace keys

// Keypad digit 0-9 -> key number.
uint8_t KeypadDigitKey(int digit);

// The character of `key` with or without SHIFT (0: none); in KANA mode the
// half-width katakana byte for the keys that have one.
uint8_t KeyChar(uint8_t key, bool shifted, bool kana = false);
// The main-keyboard key that types `ch` (ASCII 20h-7Eh or a half-width
// katakana byte A1h-DFh), and whether SHIFT is needed for it. False when no
// key types it.
bool KeyOfChar(uint8_t ch, uint8_t* key, bool* shifted);

// Key code for `key` pressed with the shift bits `mods`, typing `ch`:
// SHIFT+f1-f10 become 82h-8Bh and CTRL+f1-f10 92h-9Bh (character 0); with
// CTRL a letter gives its control character, @ [ \ ] ^ _ give 00h, 1Bh-1Fh,
// other printable keys 0.
uint16_t MakeKeyCode(uint8_t key, uint8_t mods, uint8_t ch);
// The key code `key` gives with `mods` held (its own character worked out).
uint16_t KeyCodeWith(uint8_t key, uint8_t mods);

// The shift bit of a modifier key number (70h-74h), 0 for other keys.
uint8_t ModifierBit(uint8_t key);
// The key number of a single shift bit.
uint8_t ModifierKey(uint8_t bit);

// Key names of the key script, case-insensitive: ESC, RETURN, SPACE, BS, TAB,
// DEL, INS, UP, DOWN, LEFT, RIGHT, HOME (CLR), HELP (END), ROLLUP (PGDN),
// ROLLDOWN (PGUP), XFER, NFER, F1-F10, KP0-KP9, KP- KP/ KP* KP+ KP= KP, KP.,
// and the modifiers SHIFT, CAPS, KANA, GRPH (ALT), CTRL.
bool KeyOfName(std::string_view name, uint8_t* key);

}  // namespace platform
