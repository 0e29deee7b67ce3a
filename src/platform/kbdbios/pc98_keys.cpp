/*
 * Holds the keyboard as tables and answers lookups in both directions: from a key to its
 * character, from a character or a name to its key. KeyCodeWith chains the steps for a key press:
 * KeyChar picks the character for SHIFT and KANA, CAPS is applied to letters, and MakeKeyCode
 * applies CTRL and the function key ranges before packing key number and character into 16 bits.
 * The functions keep no state between calls.
 */
#include "platform/kbdbios/pc98_keys.h"

#include "platform/kbdbios/kbdbios.h"

namespace platform {
namespace {

// The index into kChars is the key number, so rows must not be moved. A 0 in `kana` means that
// KANA mode leaves the key alone; where SHIFT makes no difference in KANA mode, both kana columns
// hold the same byte.
struct KeyChars {
  uint8_t plain, shifted, kana, kana_shifted;
};

// Key numbers 00h-51h.
constexpr KeyChars kChars[0x52] = {
    {0x1B, 0x1B, 0, 0},                                   // 00 ESC
    {'1', '!', 0xC7, 0xC7}, {'2', '"', 0xCC, 0xCC},       // 01 02
    {'3', '#', 0xB1, 0xA7}, {'4', '$', 0xB3, 0xA9},       // 03 04
    {'5', '%', 0xB4, 0xAA}, {'6', '&', 0xB5, 0xAB},       // 05 06
    {'7', '\'', 0xD4, 0xAC}, {'8', '(', 0xD5, 0xAD},      // 07 08
    {'9', ')', 0xD6, 0xAE}, {'0', 0, 0xDC, 0xA6},         // 09 0A
    {'-', '=', 0xCE, 0xCE}, {'^', '~', 0xCD, 0xCD},       // 0B 0C
    {'\\', '|', 0xB0, 0xB0},                              // 0D
    {0x08, 0x08, 0, 0}, {0x09, 0x09, 0, 0},               // 0E BS, 0F TAB
    {'q', 'Q', 0xC0, 0xC0}, {'w', 'W', 0xC3, 0xC3},       // 10 11
    {'e', 'E', 0xB2, 0xA8}, {'r', 'R', 0xBD, 0xBD},       // 12 13
    {'t', 'T', 0xB6, 0xB6}, {'y', 'Y', 0xDD, 0xDD},       // 14 15
    {'u', 'U', 0xC5, 0xC5}, {'i', 'I', 0xC6, 0xC6},       // 16 17
    {'o', 'O', 0xD7, 0xD7}, {'p', 'P', 0xBE, 0xBE},       // 18 19
    {'@', '`', 0xDE, 0xDE}, {'[', '{', 0xDF, 0xA2},       // 1A 1B
    {0x0D, 0x0D, 0, 0},                                   // 1C RETURN
    {'a', 'A', 0xC1, 0xC1}, {'s', 'S', 0xC4, 0xC4},       // 1D 1E
    {'d', 'D', 0xBC, 0xBC}, {'f', 'F', 0xCA, 0xCA},       // 1F 20
    {'g', 'G', 0xB7, 0xB7}, {'h', 'H', 0xB8, 0xB8},       // 21 22
    {'j', 'J', 0xCF, 0xCF}, {'k', 'K', 0xC9, 0xC9},       // 23 24
    {'l', 'L', 0xD8, 0xD8},                               // 25
    {';', '+', 0xDA, 0xDA}, {':', '*', 0xB9, 0xB9},       // 26 27
    {']', '}', 0xD1, 0xA3},                               // 28
    {'z', 'Z', 0xC2, 0xAF}, {'x', 'X', 0xBB, 0xBB},       // 29 2A
    {'c', 'C', 0xBF, 0xBF}, {'v', 'V', 0xCB, 0xCB},       // 2B 2C
    {'b', 'B', 0xBA, 0xBA}, {'n', 'N', 0xD0, 0xD0},       // 2D 2E
    {'m', 'M', 0xD3, 0xD3},                               // 2F
    {',', '<', 0xC8, 0xA4}, {'.', '>', 0xD9, 0xA1},       // 30 31
    {'/', '?', 0xD2, 0xA5}, {'_', '_', 0xDB, 0xDB},       // 32 33
    {' ', ' ', ' ', ' '},                                 // 34 SPACE
    {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0},  // 35 XFER 36 37 38 INS
    {0x7F, 0x7F, 0, 0},                                   // 39 DEL
    {0x0B, 0x0B, 0, 0}, {0, 0, 0, 0},                     // 3A UP, 3B LEFT
    {0x0C, 0x0C, 0, 0}, {0x0A, 0x0A, 0, 0},               // 3C RIGHT, 3D DOWN
    {0x1A, 0x1A, 0, 0}, {0, 0, 0, 0},                     // 3E HOME/CLR, 3F HELP
    {'-', '-', 0, 0}, {'/', '/', 0, 0},                   // 40 41 keypad
    {'7', '7', 0, 0}, {'8', '8', 0, 0}, {'9', '9', 0, 0}, {'*', '*', 0, 0},  // 42-45
    {'4', '4', 0, 0}, {'5', '5', 0, 0}, {'6', '6', 0, 0}, {'+', '+', 0, 0},  // 46-49
    {'1', '1', 0, 0}, {'2', '2', 0, 0}, {'3', '3', 0, 0}, {'=', '=', 0, 0},  // 4A-4D
    {'0', '0', 0, 0}, {',', ',', 0, 0}, {'.', '.', 0, 0},                    // 4E-50
    {0, 0, 0, 0},                                                            // 51 NFER
};

// Keys whose characters count as "typed" (the main block, without the
// keypad, which repeats characters of the main block).
bool IsMainKey(uint8_t key) { return key >= 0x01 && key <= 0x34; }

// ASCII only: the half-width katakana bytes are no letters, whatever the locale.
bool IsAsciiLetter(uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
// Bytes outside a-z come back unchanged, so katakana bytes are compared exactly.
uint8_t AsciiUpper(uint8_t c) { return c >= 'a' && c <= 'z' ? uint8_t(c - 32) : c; }
uint8_t AsciiLower(uint8_t c) { return c >= 'A' && c <= 'Z' ? uint8_t(c + 32) : c; }

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (AsciiUpper(uint8_t(a[i])) != AsciiUpper(uint8_t(b[i]))) return false;
  }
  return true;
}

struct Named {
  const char* name;
  uint8_t key;
};

// Several names may share one key number. F1-F10 and the keypad digits are not listed, because
// KeyOfName works them out.
constexpr Named kNames[] = {
    {"ESC", kKeyEsc},        {"RETURN", kKeyReturn},     {"ENTER", kKeyReturn},
    {"SPACE", kKeySpace},    {"BS", kKeyBs},             {"BACKSPACE", kKeyBs},
    {"TAB", kKeyTab},        {"DEL", kKeyDel},           {"DELETE", kKeyDel},
    {"INS", kKeyIns},        {"INSERT", kKeyIns},        {"UP", kKeyUp},
    {"DOWN", kKeyDown},      {"LEFT", kKeyLeft},         {"RIGHT", kKeyRight},
    {"HOME", kKeyHomeClr},   {"CLR", kKeyHomeClr},       {"HELP", kKeyHelp},
    {"END", kKeyHelp},       {"ROLLUP", kKeyRollUp},     {"PGDN", kKeyRollUp},
    {"ROLLDOWN", kKeyRollDown}, {"PGUP", kKeyRollDown},  {"XFER", kKeyXfer},
    {"NFER", kKeyNfer},      {"KP-", kKeyKpMinus},       {"KP/", kKeyKpSlash},
    {"KP*", kKeyKpStar},     {"KP+", kKeyKpPlus},        {"KP=", kKeyKpEqual},
    {"KP,", kKeyKpComma},    {"KP.", kKeyKpPoint},       {"SHIFT", kKeyShift},
    {"CAPS", kKeyCaps},      {"KANA", kKeyKana},         {"GRPH", kKeyGrph},
    {"ALT", kKeyGrph},       {"CTRL", kKeyCtrl},
};

}  // namespace

uint8_t KeypadDigitKey(int digit) {
  // The keypad is numbered by rows from the top, 7 8 9 being 42h-44h, so the digits need a table.
  static constexpr uint8_t kDigits[10] = {0x4E, 0x4A, 0x4B, 0x4C, 0x46, 0x47, 0x48, 0x42, 0x43, 0x44};
  // The 0 for a digit out of range is also the number of ESC, so callers must check the range
  // first, as KeyOfName does.
  return digit >= 0 && digit <= 9 ? kDigits[digit] : 0;
}

uint8_t KeyChar(uint8_t key, bool shifted, bool kana) {
  // Function keys, modifiers and kKeyText lie beyond the table and have no character.
  if (key >= sizeof kChars / sizeof kChars[0]) return 0;
  const KeyChars& c = kChars[key];
  // Keys without a kana byte fall back to their normal one: RETURN still gives 0Dh in KANA mode.
  if (kana && c.kana) return shifted ? c.kana_shifted : c.kana;
  return shifted ? c.shifted : c.plain;
}

bool KeyOfChar(uint8_t ch, uint8_t* key, bool* shifted) {
  bool is_kana = ch >= 0xA1 && ch <= 0xDF;
  if (!is_kana && (ch < 0x20 || ch > 0x7E)) return false;
  // The plain meaning wins: '_' is typed without SHIFT, 'A' needs it.
  for (int pass = 0; pass < 2; ++pass) {
    // The range stops before the keypad, so '7' is found as 07h and not as 42h.
    for (uint8_t k = 0x01; k <= 0x34; ++k) {
      const KeyChars& c = kChars[k];
      // A7h is in no unshifted kana column, so the second pass finds it on key 03h with SHIFT.
      uint8_t want = is_kana ? (pass ? c.kana_shifted : c.kana) : (pass ? c.shifted : c.plain);
      if (want == ch && IsMainKey(k)) {
        *key = k;
        *shifted = pass == 1 && (is_kana ? c.kana_shifted != c.kana : c.shifted != c.plain);
        return true;
      }
    }
  }
  return false;
}

uint16_t MakeKeyCode(uint8_t key, uint8_t mods, uint8_t ch) {
  if (key >= kKeyF1 && key <= kKeyF1 + 9) {
    // CTRL is tested first and wins when SHIFT is held as well. For f3 with CTRL: 64h - 62h + 92h
    // = 94h, code 9400h.
    if (mods & kShiftCtrl) return uint16_t((key - kKeyF1 + kKeyCtrlF1) << 8);
    if (mods & kShiftShift) return uint16_t((key - kKeyF1 + kKeyShiftF1) << 8);
    return uint16_t(key << 8);
  }
  // Only printable ASCII is changed by CTRL; RETURN's 0Dh, BS's 08h and the katakana bytes pass
  // through as they are.
  if ((mods & kShiftCtrl) && ch >= 0x20 && ch <= 0x7E) {
    uint8_t up = AsciiUpper(ch);
    if (IsAsciiLetter(up) || up == '@' || up == '[' || up == '\\' || up == ']' ||
        up == '^' || up == '_') {
      // The low five bits make the control character: 'C' is 43h and gives 03h, '[' is 5Bh and
      // gives 1Bh.
      ch = uint8_t(up & 0x1F);
    } else {
      // The key number still tells such keys apart: CTRL with the 1 key gives 0100h.
      ch = 0;
    }
  }
  return uint16_t(key << 8 | ch);
}

uint16_t KeyCodeWith(uint8_t key, uint8_t mods) {
  bool shifted = (mods & kShiftShift) != 0;
  uint8_t ch = KeyChar(key, shifted, (mods & kShiftKana) != 0);
  // CAPS turns the letters to capitals (and SHIFT back to small ones).
  if ((mods & kShiftCaps) && IsAsciiLetter(ch)) ch = shifted ? AsciiLower(ch) : AsciiUpper(ch);
  // CAPS has to be settled before this call, which knows nothing of it. The A key with SHIFT and
  // CAPS reads 'A', becomes 'a' and gives 1D61h.
  return MakeKeyCode(key, mods, ch);
}

uint8_t ModifierBit(uint8_t key) {
  switch (key) {
    case kKeyShift: return kShiftShift;
    case kKeyCaps: return kShiftCaps;
    case kKeyKana: return kShiftKana;
    case kKeyGrph: return kShiftGrph;
    case kKeyCtrl: return kShiftCtrl;
    // The script parser also uses this 0 to test whether a key is a modifier at all.
    default: return 0;
  }
}

uint8_t ModifierKey(uint8_t bit) {
  switch (bit) {
    case kShiftShift: return kKeyShift;
    case kShiftCaps: return kKeyCaps;
    case kShiftKana: return kKeyKana;
    case kShiftGrph: return kKeyGrph;
    // Everything but the four bits above ends here, 0 and combined bits included, so pass exactly
    // one bit.
    default: return kKeyCtrl;
  }
}

// Tries the table first, then F1-F10, then the keypad digits. On false *key is left untouched.
bool KeyOfName(std::string_view name, uint8_t* key) {
  for (const Named& n : kNames) {
    if (EqualsNoCase(name, n.name)) {
      *key = n.key;
      return true;
    }
  }
  if (name.size() >= 2 && (name[0] == 'F' || name[0] == 'f')) {
    int n = 0;
    for (char c : name.substr(1)) {
      if (c < '0' || c > '9') return false;
      n = n * 10 + (c - '0');
      // Checking after each digit keeps n small, so a long run of digits cannot overflow it.
      if (n > 10) return false;
    }
    // "F0" is refused here, while "F01" passes as f1.
    if (n < 1) return false;
    *key = FunctionKey(n);
    return true;
  }
  // Only the digits are left to handle, since names such as "KP+" were found in the table: "KP7"
  // gives 42h.
  if (name.size() == 3 && EqualsNoCase(name.substr(0, 2), "KP") && name[2] >= '0' && name[2] <= '9') {
    *key = KeypadDigitKey(name[2] - '0');
    return true;
  }
  return false;
}

}  // namespace platform
