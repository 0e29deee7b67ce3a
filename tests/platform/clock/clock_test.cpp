/*
 * Checks the clock in both its modes. The manual clock moves only when it is advanced or when a
 * wait runs out; the real one follows the system time. ClockWaitForKey returns true for a key and
 * false once the moment has come. Clock mode, time zone and keyboard source belong to the whole
 * process, so the fixture puts them back around the tests.
 */
#include "platform/clock/clock.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <ctime>

#include "platform/kbdbios/kbdbios.h"

namespace platform {
namespace {

// 2024-03-01 12:34:56 UTC.
constexpr uint32_t kNoon = 1709296496;

class ClockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KbdSetSource(nullptr);
    KbdInit();
  }
  void TearDown() override {
    ClockSetReal();
    KbdInit();
    unsetenv("TZ");
    tzset();
  }
  static void Zone(const char* tz) {
    // The C library takes up a changed TZ when tzset runs.
    setenv("TZ", tz, 1);
    tzset();
  }
};

TEST_F(ClockTest, TimeOfDayFollowsTheLocalZone) {
  // The sign in TZ is the reverse of the usual one: JST-9 is nine hours ahead of UTC, so 12:34
  // becomes 21:34, and IST-5:30 gives 18:04.
  struct Case {
    const char* tz;
    uint8_t hour, minute, second;
  } cases[] = {
      {"UTC0", 12, 34, 56},
      {"JST-9", 21, 34, 56},
      {"IST-5:30", 18, 4, 56},  // a zone half an hour off
  };
  for (const Case& c : cases) {
    Zone(c.tz);
    ClockTimeOfDay t = ClockLocalTime(kNoon);
    EXPECT_EQ(t.hour, c.hour) << c.tz;
    EXPECT_EQ(t.minute, c.minute) << c.tz;
    EXPECT_EQ(t.second, c.second) << c.tz;
    EXPECT_EQ(ClockNextMinute(kNoon), kNoon + 4) << c.tz;
    EXPECT_EQ(ClockLocalTime(ClockNextMinute(kNoon)).second, 0) << c.tz;
  }
}

TEST_F(ClockTest, ManualClockStandsStillUntilAdvanced) {
  ClockSetManual(kNoon);
  EXPECT_TRUE(ClockIsManual());
  EXPECT_EQ(ClockSeconds(), kNoon);
  ClockAdvance(120);
  EXPECT_EQ(ClockSeconds(), kNoon + 120);
  ClockSetReal();
  uint32_t real = uint32_t(std::time(nullptr));
  EXPECT_NEAR(double(ClockSeconds()), double(real), 2.0);
}

TEST_F(ClockTest, ManualWaitArrivesAtOnceUnlessAKeyIsWaiting) {
  ClockSetManual(kNoon);
  auto t0 = std::chrono::steady_clock::now();
  EXPECT_FALSE(ClockWaitForKey(kNoon + 3600));
  EXPECT_EQ(ClockSeconds(), kNoon + 3600);
  // A wait for a moment that has passed does not turn the clock back.
  EXPECT_FALSE(ClockWaitForKey(kNoon));
  EXPECT_EQ(ClockSeconds(), kNoon + 3600);
  KbdPush(0x1C0D);
  EXPECT_TRUE(ClockWaitForKey(kNoon + 7200));
  EXPECT_EQ(ClockSeconds(), kNoon + 3600) << "a waiting key ends the wait before the clock moves";
  // The steady clock runs in real time and shows that the two hours of waiting were not slept
  // through.
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(1));
}

// A source that types one key after a given number of polls, as a user would
// after a while.
struct LateKey : KbdSource {
  int polls_left;
  explicit LateKey(int polls) : polls_left(polls) {}
  bool Poll(int timeout_ms) override {
    // Fires once: after reaching 0 the count goes on below it.
    if (--polls_left == 0) KbdPush(0x1C0D);
    if (timeout_ms > 0) {
      // Sleeps 5 ms whatever longer time was allowed, so the third poll comes soon.
      struct timespec ts{0, 5 * 1000 * 1000};
      nanosleep(&ts, nullptr);
    }
    return true;
  }
};

TEST_F(ClockTest, RealWaitEndsWithAKeyOrAtTheSecond) {
  uint32_t start = ClockSeconds();
  auto t0 = std::chrono::steady_clock::now();
  // The clock counts whole seconds, so the next one is at most a second away; the limit leaves
  // half a second to spare.
  EXPECT_FALSE(ClockWaitForKey(start + 1));
  EXPECT_GE(ClockSeconds(), start + 1);
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(1500));

  LateKey source(3);
  KbdSetSource(&source);
  t0 = std::chrono::steady_clock::now();
  EXPECT_TRUE(ClockWaitForKey(ClockSeconds() + 60));
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5));
  // The source is a local object and has to be unhooked before it goes out of scope.
  KbdSetSource(nullptr);
}

}  // namespace
}  // namespace platform
