/*
 * Checks what leaving for the launcher restores and what it keeps. Each test runs Start, changes
 * or inspects the machine, calls LeaveForLauncher and then reads the request block, the drives,
 * the screen or the critical-error vector. Whatever is to be restored must be in place before
 * Start.
 */
#include "core/loop/leave.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core_fixture.h"
#include "ems/ems.h"

namespace zol {
namespace {

class LeaveTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    fs::create_directories(root_ / "a" / "START");
    fs::create_directories(root_ / "c" / "ELSE");
    ASSERT_EQ(platform::DosChangeDir("A:\\START"), 0);
  }
  // Takes a drive counted from 0 (A: is 0) and adds 1 for the DOS call; the result has no drive
  // letter or leading backslash, as in "START".
  static std::string CurrentDir(int drive) {
    char dir[64];
    platform::DosGetCurrentDir(drive + 1, dir);
    return dir;
  }
};

TEST_F(LeaveTest, QuitPutsBackScreenAndStartDirectoryAndTellsTheLauncher) {
  const auto userScreen = ScreenBytes(25);
  const uint32_t calls = EmsCallCount();
  ASSERT_EQ(Start(32767), kStartUpReady);
  // Without this difference, the comparison at the end would also pass if nothing had been drawn
  // or restored.
  ASSERT_NE(ScreenBytes(25), userScreen);
  ASSERT_EQ(platform::DosSetCurrentDrive(2), 0);
  ASSERT_EQ(platform::DosChangeDir("C:\\ELSE"), 0);

  LeaveForLauncher(false);
  EXPECT_EQ(ConvBlock()->request, kRequestQuit);
  EXPECT_EQ(platform::DosGetCurrentDrive(), 0);
  EXPECT_EQ(CurrentDir(0), "START");
  EXPECT_EQ(EmsCallCount(), calls);
  // The saved screen is back, apart from the banner written at the saved cursor.
  const auto now = ScreenBytes(25);
  // A row is 320 bytes, so this skips row 0, which holds the banner, and compares rows 1 to 24.
  EXPECT_EQ(std::memcmp(now.data() + 320, userScreen.data() + 320, 320 * 24), 0);
}

TEST_F(LeaveTest, QuitAndStayKeepsTheLastDirectory) {
  ASSERT_EQ(Start(32767), kStartUpReady);
  ASSERT_EQ(platform::DosSetCurrentDrive(2), 0);
  ASSERT_EQ(platform::DosChangeDir("C:\\ELSE"), 0);
  LeaveForLauncher(true);
  EXPECT_EQ(ConvBlock()->request, kRequestQuit);
  EXPECT_EQ(platform::DosGetCurrentDrive(), 2);
  EXPECT_EQ(CurrentDir(2), "ELSE");
}

TEST_F(LeaveTest, StartUpWithoutMemoryStillLeavesCleanly) {
  const auto userScreen = ScreenBytes(25);
  // The limit must be set before Start, so that start-up itself fails.
  platform::DosSetMemoryLimit(16);
  ASSERT_EQ(Start(32767), kStartUpNoMemory);
  platform::DosSetMemoryLimit(0);
  LeaveForLauncher(false);
  EXPECT_EQ(ConvBlock()->request, kRequestQuit);
  EXPECT_EQ(CurrentDir(0), "START");
  const auto now = ScreenBytes(25);
  EXPECT_EQ(std::memcmp(now.data() + 320, userScreen.data() + 320, 320 * 24), 0);
}

TEST_F(LeaveTest, CriticalErrorVectorIsPutBack) {
  auto before = [](uint16_t, uint16_t, uint32_t) { return platform::kCritFail; };
  auto ours = [](uint16_t, uint16_t, uint32_t) { return platform::kCritRetry; };
  platform::DosSetVector(0x24, before);
  g_CritErrHandler = ours;
  ASSERT_EQ(Start(32767), kStartUpReady);
  EXPECT_EQ(platform::DosGetVector(0x24), platform::DosCriticalHandler(ours));
  LeaveForLauncher(false);
  EXPECT_EQ(platform::DosGetVector(0x24), platform::DosCriticalHandler(before));
  // The vector outlives the test, so the local handler is taken out.
  platform::DosSetVector(0x24, nullptr);
}

}  // namespace
}  // namespace zol
