// The PC-98 keyboard BIOS (interrupt 18h): a key buffer of 16-bit key codes
// (key number in the high byte, character in the low byte), the live shift
// state and the key-group state of held keys. The terminal decoder and the
// key script feed it; the program reads it through functions 00h-04h.
#pragma once
#include <cstdint>

namespace platform {

// Shift state bits (function 02h).
constexpr uint8_t kShiftShift = 0x01;
constexpr uint8_t kShiftCaps = 0x02;
constexpr uint8_t kShiftKana = 0x04;
constexpr uint8_t kShiftGrph = 0x08;
constexpr uint8_t kShiftCtrl = 0x10;

// Keys the buffer holds at most, as the BIOS buffer does; more are dropped.
constexpr int kKbdBufferSize = 16;

// 00h: wait for a key and remove it from the buffer. While waiting it sleeps in
// the input source (no busy loop), drawing the display as it does.
uint16_t KbdRead();
// 01h: the key waiting at the head of the buffer, left there; 0 when empty.
// Polls the input source once without waiting (and flushes the display).
uint16_t KbdPeek();
// 02h: shift state. Polls the input source once without waiting, so that the
// state read just before a key is looked at already belongs to that key.
uint8_t KbdShiftState();
// 03h: initialise; empties the buffer.
void KbdInit();
// 04h: key-group state of group 0-15 (bit b: key number group * 8 + b held).
// Polls the input source once without waiting.
uint8_t KbdGroupState(uint8_t group);

// Block up to `timeout_ms` for input (the source may deliver nothing), or
// until the source wakes the program (KbdWake). Returns true when a key is
// waiting afterwards.
bool KbdWait(int timeout_ms);

// How many times the source has woken the program: news that is not a key
// (the terminal's size changed, the shift state changed). A wait that sees it change ends early.
uint32_t KbdWakeCount();
// How many keys the program has read from the buffer (00h) so far.
uint32_t KbdTakenCount();

// --- the feeding side (terminal decoder, key script, tests) ---
// A source of input that the BIOS asks on every call above.
// Poll(timeout_ms): read what input arrives within the time (0: none waits),
// pushing keys and shift changes; returns false when the source is exhausted
// for good (end of a key script with no terminal behind it) at a moment the
// program asks for a key.
struct KbdSource {
  virtual ~KbdSource() = default;
  virtual bool Poll(int timeout_ms) = 0;
};
void KbdSetSource(KbdSource* source);  // null: no source (tests push keys)
KbdSource* KbdGetSource();
void KbdPush(uint16_t key_code);       // append to the buffer (drops when full)
void KbdSetShift(uint8_t shift);       // the live shift state; a change wakes (KbdWake)
// Key number `key` held (true) or released (false), for the group scan.
void KbdSetHeld(uint8_t key, bool held);
void KbdReleaseAll();                  // every key up (tests, a new source)
void KbdWake();                        // ends the wait going on (KbdWakeCount)

// Keys waiting in the buffer.
int KbdBufferCount();
// How often the program found the buffer empty (01h reporting 0, 00h or a
// wait finding nothing) since the last key was pushed. A key script paces its
// keys by it, so that a program emptying the buffer does not eat them.
int KbdEmptyPolls();

// What happens when the source is exhausted for good and the program asks
// for a key: by default a message on standard error and exit status
// kKbdInputEndedExit (the process would otherwise wait forever). 00h returns
// 0 if the hook returns.
constexpr int kKbdInputEndedExit = 3;
using KbdEndHook = void (*)();
void KbdSetEndHook(KbdEndHook hook);  // null: the default

}  // namespace platform
