/*
 * Supplies a 32-bit millisecond count; unsigned subtraction gives elapsed time across one wrap.
 */
#include <chrono>

#include "platform/clock/clock.h"

namespace platform {

uint32_t ClockMilliseconds() {
  using namespace std::chrono;
  return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace platform
