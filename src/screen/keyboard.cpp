#include "screen/keyboard.h"

#include "platform/kbdbios/kbdbios.h"

namespace zol {

KeyRecorder g_KeyRecorder;

namespace {

// How long one wait for input may sleep. A key ends it at once and the
// shift state is read again with it, so the slice only bounds how long the
// loop goes unchecked: a dialog left open wakes the program once a minute,
// not fifty times a second.
constexpr int kWaitSliceMs = 60000;

// The replayed key, or 0 when playback is not running or has just ended.
uint16_t NextReplayed(uint16_t* shift) {
  KeyRecorder& rec = g_KeyRecorder;
  if (!rec.playback) return 0;
  const uint16_t* end = rec.buffer + kRecorderWords;
  // A pair needs both words inside the buffer; running off its end ends playback too.
  if (rec.playback + 1 >= end || rec.playback[0] == 0) {
    rec.playback = nullptr;
    return 0;
  }
  uint16_t key = rec.playback[0];
  *shift = rec.playback[1];
  rec.playback += 2;
  return key;
}

void Record(uint16_t key, uint16_t shift) {
  KeyRecorder& rec = g_KeyRecorder;
  if (!rec.recording || rec.count < 0 || rec.count + 2 > kRecorderWords) return;
  rec.buffer[rec.count] = key;
  rec.buffer[rec.count + 1] = shift;
  rec.count = int16_t(rec.count + 2);
}

}  // namespace

void ResetKeyRecorder() {
  g_KeyRecorder.recording = 0;
  g_KeyRecorder.playback = nullptr;
}

void KeyboardInit() { platform::KbdInit(); }

uint16_t ReadKey(uint16_t* shift, int mode) {
  uint16_t dummy;
  if (!shift) shift = &dummy;
  if (uint16_t key = NextReplayed(shift)) return key;

  for (;;) {
    *shift = platform::KbdShiftState();
    if (platform::KbdPeek() != 0) break;
    if (mode == kKeyPoll) return 0;
    // Sleep in the input source instead of spinning.
    platform::KbdWait(kWaitSliceMs);
  }

  uint16_t key = platform::KbdRead();
  if (mode != kKeyTyped) {
    while (platform::KbdPeek() != 0) key = platform::KbdRead();
  }
  Record(key, *shift);
  return key;
}

void KbdScanGroups(uint8_t groups[16]) {
  for (int g = 15; g >= 0; --g) groups[g] = platform::KbdGroupState(uint8_t(g));
}

bool EscHeld() {
  uint8_t groups[16];
  KbdScanGroups(groups);
  return (groups[0] & 0x01) != 0;
}

}  // namespace zol
