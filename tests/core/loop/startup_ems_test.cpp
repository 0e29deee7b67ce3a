/*
 * Starts the panel against a launcher block in EMS pages and checks that nothing stays mapped in
 * the page frame between accesses. The fixture plays the launcher: it owns a two-page handle,
 * passes it to Start and reads page 0 back through Peek. With bit 15 set in the handle the start
 * is a restart, which has to find the history page of the first start. The death tests rely on a
 * write to an unmapped page killing the process.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "core/launcher_access.h"
#include "core/loop/leave.h"
#include "core_fixture.h"
#include "dialogs/catalogue.h"
#include "dialogs/history.h"
#include "ems/ems.h"

namespace zol {
namespace {

uint8_t* Physical(int page) { return platform::FarPtr(platform::kEmsFrameFar) + page * 16384; }

// The launcher keeps its block in two EMS pages at the page frame.
class EmsStartUpTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    ASSERT_EQ(platform::EmmAllocate(2, &launcher_), platform::kEmsOk);
    ASSERT_EQ(platform::EmmMapPage(launcher_, 0, 0), platform::kEmsOk);
    // With CCh in every byte, a field that later holds a zero or a string was written by start-up.
    std::memset(Physical(0), 0xCC, 16384);
    ASSERT_EQ(platform::EmmMapPage(launcher_, 0, platform::kEmsUnmap), platform::kEmsOk);
  }
  void TearDown() override {
    platform::EmmFree(launcher_);
    uint16_t history;
    // No member holds the history handle, so it is looked up by name; if none was created there is
    // nothing to free.
    if (platform::EmmFindName(kHistoryName, &history) == platform::kEmsOk) platform::EmmFree(history);
    CoreTest::TearDown();
  }
  // Reads the launcher's page 0 as the launcher would.
  LauncherBlock Peek() {
    EXPECT_EQ(platform::EmmMapPage(launcher_, 0, 0), platform::kEmsOk);
    LauncherBlock lb;
    std::memcpy(&lb, Physical(0), sizeof lb);
    platform::EmmMapPage(launcher_, 0, platform::kEmsUnmap);
    return lb;
  }
  uint16_t launcher_ = 0;
};

TEST_F(EmsStartUpTest, FirstStartWritesTheLauncherPagesAndUnmapsThem) {
  ASSERT_EQ(Start(launcher_, platform::kEmsFrameFar), kStartUpReady);
  EXPECT_EQ(g_Panel.ems.inUse, 1);
  EXPECT_EQ(g_Panel.ems.launcherPages, 2);
  EXPECT_EQ(g_Panel.ems.historyWindow, platform::FarAddr(0xDC00, 0));
  EXPECT_GE(g_Panel.ems.historyHandle, 0);
  // EXPECT_DEATH runs the write in a child process, so this one goes on after the fault.
  for (int page = 0; page < 4; ++page) EXPECT_DEATH(Physical(page)[0] = 1, "") << page;
  LauncherBlock lb = Peek();
  EXPECT_STREQ(lb.startDir, "A:\\");
  EXPECT_STREQ(lb.filePattern, "*.*");
  EXPECT_EQ(lb.viewOptions, 0x000F);
}

TEST_F(EmsStartUpTest, RestartFindsTheSameHistoryPage) {
  ASSERT_EQ(Start(launcher_, platform::kEmsFrameFar), kStartUpReady);
  const int16_t history = g_Panel.ems.historyHandle;
  ASSERT_TRUE(EmsMapHistory(g_Panel.ems));
  // The literal is split because \x04d would be read as the single escape 4Dh; the five bytes are
  // 04h and "dir ".
  std::memcpy(platform::FarPtr(g_Panel.ems.historyWindow), "\x04" "dir ", 5);
  EmsUnmapHistory(g_Panel.ems);

  ASSERT_EQ(Start(launcher_ | 0x8000, platform::kEmsFrameFar), kStartUpReady);
  EXPECT_EQ(g_Panel.ems.historyHandle, history);
  ASSERT_TRUE(EmsMapHistory(g_Panel.ems));
  EXPECT_EQ(std::memcmp(platform::FarPtr(g_Panel.ems.historyWindow), "\x04" "dir ", 5), 0);
  EmsUnmapHistory(g_Panel.ems);
}

TEST_F(EmsStartUpTest, DialogHistoryLivesOnThePageStartUpFound) {
  ASSERT_EQ(Start(launcher_, platform::kEmsFrameFar), kStartUpReady);
  InputField* command = Dialog(kDlgCommand)->items.input;
  ASSERT_EQ(HistoryAdd(command, "make all"), 0);
  ASSERT_EQ(Start(launcher_ | 0x8000, platform::kEmsFrameFar), kStartUpReady);
  char text[256] = {};
  // The result is a status; the number of entries arrives in historyCount.
  EXPECT_EQ(HistoryCount(command), 0);
  EXPECT_EQ(command->historyCount, 1);
  EXPECT_EQ(HistoryGet(command, text, 0), 0);
  EXPECT_STREQ(text, "make all");
}

TEST_F(EmsStartUpTest, LauncherAccessMapsOnlyAroundTheAccess) {
  ASSERT_EQ(Start(launcher_, platform::kEmsFrameFar), kStartUpReady);
  {
    // The mapping lasts until the closing brace, so the same kind of write dies right after it.
    LauncherAccess access(LauncherAccess::kFirstPage);
    Launcher()->macroCursor = 9;
  }
  EXPECT_DEATH(Launcher()->macroCursor = 1, "");
  EXPECT_EQ(Peek().macroCursor, 9);
}

TEST_F(EmsStartUpTest, LeavingWritesTheRequestAndUnmaps) {
  ASSERT_EQ(Start(launcher_, platform::kEmsFrameFar), kStartUpReady);
  LeaveForLauncher(false);
  EXPECT_EQ(Peek().request, kRequestQuit);
  for (int page = 0; page < 4; ++page) EXPECT_DEATH(Physical(page)[0] = 1, "") << page;
}

TEST_F(EmsStartUpTest, BlockAwayFromThePageFrameIsRefused) {
  EXPECT_EQ(Start(launcher_, kConvBlockFar), kStartUpNoLauncher);
  EXPECT_EQ(Start(0x0777, platform::kEmsFrameFar), kStartUpNoLauncher);  // a handle without pages
}

}  // namespace
}  // namespace zol
