// Key input: ReadKey over the keyboard BIOS, with the key recorder that
// records and replays key sequences, and the held-key scan for long work.
#pragma once
#include <cstdint>

namespace zol {

// ReadKey modes.
constexpr int kKeyPoll = 0;   // no wait; keys waiting before the last are dropped
constexpr int kKeyWait = 1;   // wait; keys waiting before the last are dropped
constexpr int kKeyTyped = 2;  // wait; the first key is returned, the rest stay

constexpr int kRecorderWords = 510;  // 255 pairs of key code and shift state

struct KeyRecorder {
  uint16_t recording;  // non-zero while keys are recorded
  int16_t count;       // words stored
  uint16_t buffer[kRecorderWords];
  const uint16_t* playback;  // next word to replay; null when no playback runs
};
extern KeyRecorder g_KeyRecorder;

// Forget the recording state (start-up): recording off, no playback.
void ResetKeyRecorder();

// BIOS 03h: empties the key buffer. Called once at start-up.
void KeyboardInit();

// The next key code (key number high, character low), or 0 in kKeyPoll mode
// when none is waiting. *shift receives the shift state read with the key
// (the recorded one during playback).
uint16_t ReadKey(uint16_t* shift, int mode);

// BIOS 04h for groups 15 down to 0: byte g bit b is set while key g * 8 + b is held.
void KbdScanGroups(uint8_t groups[16]);
// ESC held down (byte 0, bit 0 of the scan); takes no key from the buffer.
bool EscHeld();

}  // namespace zol
