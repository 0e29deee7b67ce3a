// The machine's clock: the run-time clock in whole seconds, the time of day
// it shows (MS-DOS 2Ch), and waiting in the keyboard BIOS for a key until a
// given second.
//
// Tests can set the clock by hand. It then stands still, moves only when
// they advance it, and a wait for a later second arrives at that second at
// once (after one look at the keyboard), so minutes of idle time pass
// without real waiting.
#pragma once
#include <cstdint>

namespace platform {

// Seconds since 1970-01-01 00:00 UTC, as the run-time library's time() counts them.
uint32_t ClockSeconds();

struct ClockTimeOfDay {
  uint8_t hour;    // 0-23, local time
  uint8_t minute;  // 0-59
  uint8_t second;  // 0-59 (a leap second shows as 59)
};
// The local time of day of a clock reading.
ClockTimeOfDay ClockLocalTime(uint32_t seconds);
// The first second after `seconds` at which the time of day shows another minute.
uint32_t ClockNextMinute(uint32_t seconds);

// Sleeps in the keyboard wait (KbdWait) until the clock reads `until`, a
// key is waiting or the input source wakes the program (KbdWake), whichever
// comes first; returns at once when `until` has passed. True when a key is
// waiting afterwards.
bool ClockWaitForKey(uint32_t until);

// Milliseconds of a steady clock (any origin; wraps after 49 days), for work
// that paces what it shows while it runs. Not moved by a clock set by hand.
uint32_t ClockMilliseconds();

// --- tests ---
// The clock stands at `seconds` from now on.
void ClockSetManual(uint32_t seconds);
// A clock set by hand moves on by `seconds`; the real clock ignores it.
void ClockAdvance(uint32_t seconds);
// Back to the real clock.
void ClockSetReal();
bool ClockIsManual();

}  // namespace platform
