// ZOL_KEYS=FILE: a key script that feeds the keyboard BIOS, so that programs
// can be driven without anybody at the keyboard.
//
// Format (UTF-8 text): tokens separated by blanks or line ends.
//   # comment             a token starting with # ends the line
//   ESC  RETURN  f3  UP   a named key (names in pc98_keys.h, any case)
//   a  A  *  ¥            one character: the key that types it (SHIFT as needed)
//   SHIFT+f3  CTRL+R      modifiers held for this key only; GRPH+A, CTRL+SHIFT+x
//   "any text"            each character typed in turn; \" and \\ inside;
//                         half-width katakana in KANA mode, other Japanese as
//                         Shift-JIS bytes of input-method text (key number 7Fh)
//   wait 200              nothing for 200 ms
//   hold SHIFT            keep a key held (shift state and group scan) until
//   release SHIFT         it is released; works for any key: hold ESC
//
// Pacing: a key is delivered only when the buffer is empty and the program has
// found it empty twice since the previous key, as a typist waits for the
// program; so a program that empties the buffer after a dialog does not eat
// the next key. A change of the shift state (a key's own modifiers going down
// or up, hold, release) is delivered on its own, one empty poll before the key
// that needs it, so that the state read just before the key is the right one.
// hold and release wait only until the last key has been taken, so that they
// reach a program that scans the held keys during long work.
//
// The position in the script is shared by every process of one session: the
// first process compiles the script into an inherited memory file (named in
// ZOL_KEYS_FD) whose file offset is the position, so that after a hand-over
// the next run of a program goes on where the last one stopped. Held keys
// travel in the same file.
//
// When the script has ended, a terminal behind it takes over; without one the
// next key the program waits for ends the process (see KbdSetEndHook).
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kbdbios/kbdbios.h"

namespace platform {

// One step of a compiled script, as stored in the shared memory file.
struct KeyScriptOp {
  uint8_t kind;   // KeyScriptKind
  uint8_t mods;   // kOpKey: shift bits held for this key only
  uint16_t code;  // kOpKey: key code; kOpHold, kOpRelease: key number
  uint32_t ms;    // kOpWait
};
static_assert(sizeof(KeyScriptOp) == 8);

enum KeyScriptKind : uint8_t { kOpKey = 1, kOpHold = 2, kOpRelease = 3, kOpWait = 4 };

// Compile script text. 0, or -1 with *error naming the line and the token.
int ParseKeyScript(std::string_view text, std::vector<KeyScriptOp>* ops, std::string* error);

class KeyScriptSource : public KbdSource {
 public:
  // The script named by ZOL_KEYS, continuing a session's position when one is
  // inherited. Null when ZOL_KEYS is unset or empty (error left empty), or
  // when the file cannot be read or compiled (error set).
  static std::unique_ptr<KeyScriptSource> FromEnvironment(std::string* error);
  // A script of this process only (its position is not shared).
  static std::unique_ptr<KeyScriptSource> FromText(std::string_view text, std::string* error);
  ~KeyScriptSource() override;

  // Where input comes from once the script has ended (null: nowhere).
  void SetFallback(KbdSource* next) { fallback_ = next; }
  bool Poll(int timeout_ms) override;
  bool Ended() const;

 private:
  KeyScriptSource(std::vector<KeyScriptOp> ops, int fd, int64_t ops_offset);
  size_t Position() const;
  void Advance();
  bool Ready() const;
  void SetShift(uint8_t shift);
  void ApplyHeld(uint8_t key, bool held);
  void SaveHeld();
  void LoadHeld();

  std::vector<KeyScriptOp> ops_;
  int fd_;               // the shared memory file, or -1
  int64_t ops_offset_;   // file offset of ops_[0]
  size_t local_pos_ = 0;
  KbdSource* fallback_ = nullptr;
  uint8_t held_shift_ = 0;     // shift bits of held modifiers
  uint8_t held_[16] = {};      // keys held by hold
  uint8_t combo_mods_ = 0;     // modifiers of the last key, still down
  uint8_t shift_ = 0;          // the shift state this script last set
  int shift_mark_ = -1;        // empty polls when the shift state last changed
  int64_t wait_until_ = -1;
};

}  // namespace platform
