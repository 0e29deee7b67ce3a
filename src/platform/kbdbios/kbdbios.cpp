#include "platform/kbdbios/kbdbios.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace platform {
namespace {

// How long one step of 00h's wait may block in the source.
constexpr int kReadSliceMs = 50;

struct Bios {
  uint16_t ring[kKbdBufferSize] = {};
  int head = 0;
  int count = 0;
  uint8_t shift = 0;
  uint8_t groups[16] = {};
  KbdSource* source = nullptr;
  int empty_polls = 0;
  uint32_t wakes = 0;
  uint32_t taken = 0;
  KbdEndHook end_hook = nullptr;
};

Bios& B() {
  static Bios bios;
  return bios;
}

void DefaultEnd() {
  std::fflush(stdout);
  std::fputs("zol: keyboard input has ended (key script finished, no terminal)\n", stderr);
  std::exit(kKbdInputEndedExit);
}

void InputEnded() {
  if (B().end_hook) {
    B().end_hook();
  } else {
    DefaultEnd();
  }
}

// Asks the source once; false when there is no source or it is exhausted.
bool PollSource(int timeout_ms) {
  if (!B().source) return false;
  if (B().source->Poll(timeout_ms)) return true;
  InputEnded();
  return false;
}

int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

uint16_t KbdRead() {
  Bios& b = B();
  while (b.count == 0) {
    ++b.empty_polls;
    if (!b.source) {
      InputEnded();
      if (b.count == 0) return 0;
      break;
    }
    if (!PollSource(kReadSliceMs) && b.count == 0) return 0;
  }
  uint16_t key = b.ring[b.head];
  b.head = (b.head + 1) % kKbdBufferSize;
  --b.count;
  ++b.taken;
  return key;
}

uint16_t KbdPeek() {
  Bios& b = B();
  PollSource(0);
  if (b.count == 0) {
    ++b.empty_polls;
    return 0;
  }
  return b.ring[b.head];
}

uint8_t KbdShiftState() {
  PollSource(0);
  return B().shift;
}

// The pacing count starts again too: after an initialisation a program has
// to look at the empty buffer before a scripted key arrives.
void KbdInit() {
  B().head = 0;
  B().count = 0;
  B().empty_polls = 0;
}

uint8_t KbdGroupState(uint8_t group) {
  PollSource(0);
  return group < 16 ? B().groups[group] : 0;
}

bool KbdWait(int timeout_ms) {
  Bios& b = B();
  if (b.count > 0) return true;
  if (!b.source) {
    if (timeout_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(timeout_ms));
    return false;
  }
  int64_t deadline = NowMs() + (timeout_ms > 0 ? timeout_ms : 0);
  const uint32_t wakes = b.wakes;
  do {
    ++b.empty_polls;
    int left = int(deadline - NowMs());
    if (!PollSource(left > 0 ? left : 0)) break;
  } while (b.count == 0 && NowMs() < deadline && b.wakes == wakes);
  return b.count > 0;
}

uint32_t KbdWakeCount() { return B().wakes; }
uint32_t KbdTakenCount() { return B().taken; }
void KbdWake() { ++B().wakes; }

void KbdSetSource(KbdSource* source) { B().source = source; }
KbdSource* KbdGetSource() { return B().source; }

void KbdPush(uint16_t key_code) {
  Bios& b = B();
  b.empty_polls = 0;
  if (b.count >= kKbdBufferSize) return;
  b.ring[(b.head + b.count) % kKbdBufferSize] = key_code;
  ++b.count;
}

void KbdSetShift(uint8_t shift) {
  // A waiting program follows the shift keys (the GRPH list opens and
  // closes with them), so a change is news like a key.
  if (shift != B().shift) KbdWake();
  B().shift = shift;
}

void KbdSetHeld(uint8_t key, bool held) {
  if (key >= 128) return;
  uint8_t bit = uint8_t(1u << (key & 7));
  uint8_t& g = B().groups[key >> 3];
  g = held ? uint8_t(g | bit) : uint8_t(g & ~bit);
}

void KbdReleaseAll() {
  for (uint8_t& g : B().groups) g = 0;
}

int KbdBufferCount() { return B().count; }
int KbdEmptyPolls() { return B().empty_polls; }
void KbdSetEndHook(KbdEndHook hook) { B().end_hook = hook; }

}  // namespace platform
