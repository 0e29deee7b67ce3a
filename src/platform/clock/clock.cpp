#include "platform/clock/clock.h"

#include <chrono>
#include <ctime>

#include "platform/kbdbios/kbdbios.h"

namespace platform {
namespace {

struct ClockMode {
  bool manual = false;
  uint32_t seconds = 0;
};

ClockMode& Mode() {
  static ClockMode mode;
  return mode;
}

int64_t RealMilliseconds() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// KbdWait takes an int of milliseconds; longer waits are taken in pieces.
constexpr int64_t kLongestWaitMs = 60 * 60 * 1000;

}  // namespace

uint32_t ClockSeconds() {
  if (Mode().manual) return Mode().seconds;
  return uint32_t(RealMilliseconds() / 1000);
}

ClockTimeOfDay ClockLocalTime(uint32_t seconds) {
  std::time_t t = std::time_t(seconds);
  std::tm tm{};
  if (!localtime_r(&t, &tm)) return ClockTimeOfDay{0, 0, 0};
  return ClockTimeOfDay{uint8_t(tm.tm_hour), uint8_t(tm.tm_min), uint8_t(tm.tm_sec > 59 ? 59 : tm.tm_sec)};
}

uint32_t ClockNextMinute(uint32_t seconds) {
  // Zone offsets are whole minutes, so the local minute turns where the
  // local second count does.
  return seconds + (60u - ClockLocalTime(seconds).second);
}

bool ClockWaitForKey(uint32_t until) {
  if (Mode().manual) {
    if (KbdWait(0)) return true;
    if (Mode().seconds < until) Mode().seconds = until;
    return KbdWait(0);
  }
  const uint32_t wakes = KbdWakeCount();
  for (;;) {
    int64_t left = int64_t(until) * 1000 - RealMilliseconds();
    if (left <= 0) return KbdWait(0);
    if (KbdWait(int(left < kLongestWaitMs ? left : kLongestWaitMs))) return true;
    if (KbdWakeCount() != wakes) return false;  // news for the program: its wait ends
  }
}

void ClockSetManual(uint32_t seconds) {
  Mode().manual = true;
  Mode().seconds = seconds;
}

void ClockAdvance(uint32_t seconds) {
  if (Mode().manual) Mode().seconds += seconds;
}

void ClockSetReal() { Mode().manual = false; }

bool ClockIsManual() { return Mode().manual; }

}  // namespace platform
