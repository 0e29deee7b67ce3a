// Bytes from the user's terminal -> PC-98 keyboard events. A pure state
// machine over bytes and the time they arrived, so that it can be tested
// without a terminal.
//
// Legacy input (xterm-style sequences, Alt as an ESC prefix): Alt+key is the
// key with GRPH; F12 latches GRPH on and off, SHIFT+F12 latches GRPH and
// switches a latched SHIFT with it (the second set of GRPH keys); a lone ESC becomes the ESC key
// when no byte follows within kEscTimeoutMs, and counts as held meanwhile.
// Legacy input tells nothing of keys going up, so a key's modifiers show in
// the shift state for kPulseMs after it (CTRL for ^R, SHIFT for 'A' or '*')
// and a key counts as held for the group scan for kHeldMs after it arrived
// (auto-repeat keeps a held key held).
//
// The kitty keyboard protocol (SetKitty(true) once enabled): press, repeat and
// release of every key including the modifiers, so the shift state and the
// held keys are the true ones. GRPH is Alt; the F12 latch works here too.
//
// Keys: PageDown = ROLL UP, PageUp = ROLL DOWN, Home = HOME/CLR, End and F11 =
// HELP, Insert = INS, Delete = DEL, Backspace = BS, keypad keys = the PC-98
// keypad. Characters map to the PC-98 key that types them (pc98_keys.h);
// half-width katakana to the KANA layout; other text (an input method's) to
// its Shift-JIS bytes as key codes of key number 7Fh.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct InputEvent {
  enum Kind : uint8_t {
    kKey,               // push `code`; `shift` is the shift state to show with it
    kShift,             // the shift state is now `shift`
    kHeld,              // key number `key` went down (held) or up
    kKittyFlags,        // the terminal answered the kitty query with `flags`
    kDeviceAttributes,  // the terminal answered the device-attributes query
    kModeReport,        // the terminal reported mode `code` in state `flags` (DECRQM)
  };
  Kind kind;
  uint16_t code = 0;
  uint8_t shift = 0;
  uint8_t key = 0;
  bool held = false;
  int flags = 0;
};

class InputDecoder {
 public:
  static constexpr int kEscTimeoutMs = 40;
  static constexpr int kPulseMs = 250;
  static constexpr int kHeldMs = 600;

  void SetKitty(bool on) { kitty_ = on; }
  bool Kitty() const { return kitty_; }
  uint8_t Shift() const { return shift_; }

  // Bytes that arrived at now_ms.
  void Feed(std::string_view bytes, int64_t now_ms, std::vector<InputEvent>* out);
  // Time has passed: a lone ESC resolves, modifier pulses and held keys end.
  void Advance(int64_t now_ms, std::vector<InputEvent>* out);
  // When Advance next has something to do; -1 for never.
  int64_t NextDeadline() const;

 private:
  struct Key {
    uint8_t key;
    uint8_t mods;   // shift bits the sequence says were held
    uint8_t ch;     // the character typed (before CTRL makes it a control code)
    int event = 1;  // 1 press, 2 repeat, 3 release
  };
  // Decodes one unit from the front of pending_; false when it is incomplete
  // (unless `force`, when what is there is taken as it stands).
  bool DecodeOne(bool force, int64_t now, std::vector<InputEvent>* out);
  size_t DecodeText(size_t at, uint8_t extra_mods, bool force, int64_t now, std::vector<InputEvent>* out);
  size_t DecodeCsi(size_t at, uint8_t extra_mods, bool force, int64_t now, std::vector<InputEvent>* out);
  size_t DecodeSs3(size_t at, uint8_t extra_mods, bool force, int64_t now, std::vector<InputEvent>* out);
  // What is left of an overlong sequence that arrived in pieces, dropped as
  // it comes up to its final byte, as one read of it would be.
  enum Discard : uint8_t { kNoDiscard, kDiscardCsiParams, kDiscardCsiIntermediates, kDiscardSs3 };
  size_t SkipDiscarded();
  void KittyKey(uint32_t code, uint32_t shifted, uint32_t text, uint8_t mods, int event, int64_t now,
                std::vector<InputEvent>* out);
  bool KittyModifier(uint32_t code, int event, std::vector<InputEvent>* out);
  void Deliver(const Key& k, int64_t now, std::vector<InputEvent>* out);
  void DeliverText(uint32_t cp, uint8_t mods, int event, int64_t now, std::vector<InputEvent>* out);
  // F12 (with_shift false) or SHIFT+F12 pressed.
  void ToggleLatch(bool with_shift, std::vector<InputEvent>* out);
  void SetShift(uint8_t shift, std::vector<InputEvent>* out);
  void Hold(uint8_t key, int64_t now, std::vector<InputEvent>* out);
  uint8_t Base() const;

  bool kitty_ = false;
  std::string pending_;
  int64_t pending_since_ = 0;
  Discard discard_ = kNoDiscard;
  int64_t discard_since_ = 0;  // when the last dropped byte arrived
  uint8_t shift_ = 0;
  bool latch_ = false;         // GRPH latched by F12
  bool latch_shift_ = false;   // SHIFT latched with it by SHIFT+F12
  uint8_t pulse_mods_ = 0;     // legacy: modifiers of the last key
  int64_t pulse_until_ = -1;
  int held_key_ = -1;          // legacy: the key counted as held
  int64_t held_until_ = -1;
  uint8_t kitty_mods_ = 0;     // kitty: modifiers as the last key reported them
  uint8_t kitty_side_[3] = {}; // kitty: left/right bits of SHIFT, CTRL, Alt held
};

}  // namespace platform
