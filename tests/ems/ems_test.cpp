/*
 * Exercises the program's EMS layer against a driver that keeps its data in a temporary directory
 * of this test binary. The environment names that directory before a test runs; the fixture then
 * gives each test a launcher handle of three pages and afterwards frees it, along with the history
 * handle if there is one. The fixture's tests call EmsStartUp before they map, touch the frame
 * through Physical, and unmap. That a page is unmapped is shown by a write that must kill a death
 * test's child process, which leaves the parent running.
 */
#include "ems/ems.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/emm/emm.h"
#include "platform/memory/memory.h"

namespace zol {
namespace {

// A driver of our own for this test binary, in a fresh directory.
class EmmDirEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    // mkdtemp writes the name it chose over the X's, so the template has to be a writable array.
    char tmpl[] = "/tmp/zol-ems-test-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    setenv("ZOL_EMM_DIR", (dir_ + "/emm").c_str(), 1);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

 private:
  std::string dir_;
};
// Registered while globals are initialised, so it is in place before the tests run. GoogleTest
// owns the object and deletes it.
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new EmmDirEnvironment);

// Physical page 3: 0x0C00 paragraphs of 16 bytes are 49152 bytes, or 3 x 16384. The launcher's
// three pages take 0 to 2, so the two never overlap.
constexpr uint32_t kHistoryWindow = platform::FarAddr(platform::kEmsFrameSeg + 0x0C00, 0);

uint8_t* Physical(int page) { return platform::FarPtr(platform::kEmsFrameFar) + page * 16384; }

class EmsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(platform::EmmAllocate(3, &launcher_), platform::kEmsOk);
    state_ = EmsState{launcher_, 1, 0, 0, kHistoryWindow};
  }
  void TearDown() override {
    platform::EmmFree(launcher_);
    // Every test starts as the first run since the driver started.
    uint16_t history;
    if (platform::EmmFindName(kHistoryName, &history) == platform::kEmsOk) platform::EmmFree(history);
  }
  uint16_t launcher_ = 0;
  EmsState state_{};
};

TEST_F(EmsTest, NoEmsHandleMakesNoCallAtAll) {
  // The history handle starts as something other than -1, so the -1 checked at the end must come
  // from EmsStartUp.
  EmsState st{0x7FFF, 0, 7, 5, kHistoryWindow};  // no EMS handle from the launcher
  const uint32_t calls = EmsCallCount();
  EXPECT_EQ(EmsStartUp(&st), 0);
  EmsMapLauncher(st);
  EmsUnmapLauncher(st);
  EmsMapLauncherFirst(st);
  EmsUnmapLauncherFirst(st);
  EXPECT_FALSE(EmsMapHistory(st));
  EmsUnmapHistory(st);
  EXPECT_EQ(EmsCallCount(), calls);
  EXPECT_EQ(st.inUse, 0);
  EXPECT_EQ(st.historyHandle, -1);
}

TEST_F(EmsTest, HistoryPageIsCreatedOnceClearedAndKeptAcrossStarts) {
  ASSERT_EQ(EmsStartUp(&state_), 0);
  EXPECT_EQ(state_.inUse, 1);
  EXPECT_EQ(state_.launcherPages, 3);
  ASSERT_GE(state_.historyHandle, 0);
  EXPECT_EQ(EmsFindName(kHistoryName), state_.historyHandle);

  ASSERT_TRUE(EmsMapHistory(state_));
  uint8_t* page = platform::FarPtr(state_.historyWindow);
  EXPECT_EQ(page, Physical(3));
  for (uint32_t i = 0; i < kHistoryPageBytes; ++i) ASSERT_EQ(page[i], 0) << i;
  std::memcpy(page + 100, "kept", 4);
  EmsUnmapHistory(state_);

  uint16_t freeBefore = 0, freeAfter = 0;
  platform::EmmFreePages(&freeBefore);
  // This state knows nothing of the first start, so the page has to be found by its name. An
  // unchanged free count shows that nothing was allocated.
  EmsState again{launcher_, 1, 0, 0, kHistoryWindow};
  ASSERT_EQ(EmsStartUp(&again), 0);
  platform::EmmFreePages(&freeAfter);
  EXPECT_EQ(again.historyHandle, state_.historyHandle);
  EXPECT_EQ(freeAfter, freeBefore);
  ASSERT_TRUE(EmsMapHistory(again));
  EXPECT_EQ(std::memcmp(page + 100, "kept", 4), 0);
  EmsUnmapHistory(again);
}

TEST_F(EmsTest, StartUpLeavesTheWholeFrameUnmapped) {
  ASSERT_EQ(EmsStartUp(&state_), 0);
  for (int page = 0; page < 4; ++page) EXPECT_DEATH(Physical(page)[1] = 1, "") << page;
}

TEST_F(EmsTest, LauncherLogicalPageIGoesToPhysicalPageI) {
  ASSERT_EQ(EmsStartUp(&state_), 0);
  EmsMapLauncher(state_);
  // Tags the pages 0x40, 0x41 and 0x42; they are read back one by one through physical page 0,
  // independently of the mapping under test.
  for (int i = 0; i < 3; ++i) Physical(i)[0] = uint8_t(0x40 + i);
  EmsUnmapLauncher(state_);
  EXPECT_DEATH(Physical(0)[0] = 1, "");
  for (uint16_t i = 0; i < 3; ++i) {
    ASSERT_EQ(EmsMapPage(launcher_, 0, i), 0);
    EXPECT_EQ(Physical(0)[0], 0x40 + i);
  }
  // Logical page 2 is still in physical page 0; it goes first, so that the 0x40 below can only
  // come from EmsMapLauncherFirst.
  EmsMapPage(launcher_, 0, kEmsUnmapPage);

  EmsMapLauncherFirst(state_);
  EXPECT_EQ(Physical(0)[0], 0x40);
  EmsUnmapLauncherFirst(state_);
  EXPECT_DEATH(Physical(0)[0] = 1, "");
}

TEST_F(EmsTest, NoFreePageLeavesTheRunWithoutHistory) {
  uint16_t freePages = 0, filler = 0;
  ASSERT_EQ(platform::EmmFreePages(&freePages), platform::kEmsOk);
  // With nothing free, filler stays 0 and the release at the end is skipped.
  if (freePages > 0) {
    ASSERT_EQ(platform::EmmAllocate(freePages, &filler), platform::kEmsOk);
  }
  EXPECT_EQ(EmsStartUp(&state_), 0);
  EXPECT_EQ(state_.historyHandle, -1);
  EXPECT_FALSE(EmsMapHistory(state_));
  EmsUnmapHistory(state_);
  EXPECT_DEATH(Physical(3)[0] = 1, "");
  if (filler) platform::EmmFree(filler);
}

TEST_F(EmsTest, LauncherHandleWithoutPagesCannotBeUsed) {
  EmsState st{0x0777, 1, 0, 0, kHistoryWindow};  // no such handle
  EXPECT_EQ(EmsStartUp(&st), -1);
  EXPECT_EQ(st.launcherPages, 0);
}

TEST(EmsCalls, ResultsOfTheDriver) {
  EXPECT_EQ(EmsAllocate(0xFFFF), -1);
  EXPECT_EQ(EmsHandlePages(0x0777), 0);
  const uint8_t unknown[8] = {'N', 'O', 'S', 'U', 'C', 'H', 'N', 'M'};
  EXPECT_EQ(EmsFindName(unknown), -1);
  int16_t h = EmsAllocate(2);
  ASSERT_GE(h, 0);
  EXPECT_EQ(EmsHandlePages(uint16_t(h)), 2);
  // The handle has logical pages 0 and 1, so 2 is the first number out of range.
  EXPECT_EQ(EmsMapPage(uint16_t(h), 0, 2), platform::kEmsErrLogicalPage);
  EXPECT_EQ(EmsSetName(uint16_t(h), unknown), 0);
  EXPECT_EQ(EmsFindName(unknown), h);
  platform::EmmFree(uint16_t(h));
}

}  // namespace
}  // namespace zol

namespace zol {
namespace {

// The launcher's handle file removed or cut short while the program runs:
// mapping says so and leaves the frame unmapped, for every way of losing it.
TEST_F(EmsTest, LostLauncherPagesAreReportedNotMapped) {
  // Built once from the fixture's handle, so the loop relies on each new allocation getting the
  // same handle number.
  const std::string pages = platform::EmmDirectory() + "/" + std::to_string(launcher_) + ".pages";
  // Three pages are 49152 bytes. Cut to 32768, page 0 is still whole and maps alone; at 32868 the
  // size is no multiple of a page, and even page 0 is refused.
  struct Case {
    const char* what;
    off_t size;      // -1: the file is removed
    bool first_stays;  // page 0 can still be mapped alone
  } cases[] = {{"removed", -1, false}, {"emptied", 0, false}, {"a page short", 2 * 16384, true},
               {"cut mid-page", 2 * 16384 + 100, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::EmmFree(launcher_);
    ASSERT_EQ(platform::EmmAllocate(3, &launcher_), platform::kEmsOk);
    state_ = EmsState{launcher_, 1, 0, 0, kHistoryWindow};
    ASSERT_EQ(EmsStartUp(&state_), 0);
    // Mapping works before the file is touched, so the failure below is due to the change alone.
    ASSERT_TRUE(EmsMapLauncher(state_));
    EmsUnmapLauncher(state_);
    if (c.size < 0) {
      ASSERT_EQ(unlink(pages.c_str()), 0);
    } else {
      ASSERT_EQ(truncate(pages.c_str(), c.size), 0);
    }
    EXPECT_FALSE(EmsMapLauncher(state_));
    // All or nothing: pages 0 and 1 stay unmapped even where only page 2 is lost.
    for (int page = 0; page < 3; ++page) EXPECT_DEATH(Physical(page)[0] = 1, "") << page;
    EXPECT_EQ(EmsMapLauncherFirst(state_), c.first_stays);
    EmsUnmapLauncherFirst(state_);
  }
}

}  // namespace
}  // namespace zol
