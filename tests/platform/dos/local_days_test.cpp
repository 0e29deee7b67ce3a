#include "platform/dos/local_days.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <vector>

namespace platform {
namespace {

class LocalDaysTest : public ::testing::Test {
 protected:
  void TearDown() override {
    unsetenv("TZ");
    tzset();
  }
  static void Zone(const char* tz) {
    setenv("TZ", tz, 1);
    tzset();
  }
  static void ExpectAsHost(dosimpl::LocalDays& days, time_t t, const char* tz) {
    struct tm want {}, got {};
    ASSERT_NE(localtime_r(&t, &want), nullptr);
    ASSERT_TRUE(days.Convert(t, &got)) << t;
    EXPECT_EQ(got.tm_year, want.tm_year) << tz << " " << t;
    EXPECT_EQ(got.tm_mon, want.tm_mon) << tz << " " << t;
    EXPECT_EQ(got.tm_mday, want.tm_mday) << tz << " " << t;
    EXPECT_EQ(got.tm_yday, want.tm_yday) << tz << " " << t;
    EXPECT_EQ(got.tm_wday, want.tm_wday) << tz << " " << t;
    EXPECT_EQ(got.tm_hour, want.tm_hour) << tz << " " << t;
    EXPECT_EQ(got.tm_min, want.tm_min) << tz << " " << t;
    EXPECT_EQ(got.tm_sec, want.tm_sec) << tz << " " << t;
    EXPECT_EQ(got.tm_isdst, want.tm_isdst) << tz << " " << t;
    EXPECT_EQ(got.tm_gmtoff, want.tm_gmtoff) << tz << " " << t;
  }
};

// Times around changes of offset (spring and autumn, a half-hour one, a
// zone with leap seconds), visited back and forth across the days so that
// every day is met again after its neighbours.
TEST_F(LocalDaysTest, ConvertsAsTheHostDoesAcrossChangesOfOffset) {
  const time_t london_spring = 1711846800;   // 2024-03-31 01:00 UTC
  const time_t new_york_autumn = 1730613600; // 2024-11-03 06:00 UTC
  const time_t lord_howe_autumn = 1712415600; // 2024-04-06 15:00 UTC, back by half an hour
  const time_t leap_second = 1483228800;     // 2017-01-01 00:00 UTC, after a leap second
  std::vector<time_t> times;
  for (time_t base : {london_spring, new_york_autumn, lord_howe_autumn, leap_second})
    for (int k = 0; k <= 60; ++k)
      for (int sign : {1, -1}) {
        times.push_back(base + sign * k * 1800 + k % 7);
        times.push_back(base + sign * k * 1800 + k % 7);  // the same second again
      }
  for (const char* tz : {"UTC0", "JST-9", "Europe/London", "America/New_York", "Australia/Lord_Howe", "right/UTC"}) {
    Zone(tz);
    dosimpl::LocalDays days;
    for (time_t t : times) ExpectAsHost(days, t, tz);
  }
}

}  // namespace
}  // namespace platform
