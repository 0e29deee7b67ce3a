/*
 * Gives each history test a launcher handle and a bound history page in a driver directory private
 * to the test binary. The directory is made once and named in the environment before the first
 * allocation; the handles are made and freed per test.
 */
#include "ems_fixture.h"

#include <stdlib.h>

#include <cstring>
#include <filesystem>

#include "dialogs/history.h"
#include "platform/emm/emm.h"

namespace zol::test {

namespace {

std::string g_EmmDir;

class EmmDirEnvironment : public ::testing::Environment {
 public:
  void TearDown() override {
    // g_EmmDir ends in "/emm", so its parent is the directory mkdtemp made.
    if (!g_EmmDir.empty()) std::filesystem::remove_all(std::filesystem::path(g_EmmDir).parent_path());
  }
};

}  // namespace

void UsePrivateEmmDirectory() {
  if (!g_EmmDir.empty()) return;
  char tmpl[] = "/tmp/zol-dialogs-test-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  g_EmmDir = std::string(tmpl) + "/emm";
  setenv("ZOL_EMM_DIR", g_EmmDir.c_str(), 1);
  ::testing::AddGlobalTestEnvironment(new EmmDirEnvironment);
}

const std::string& PrivateEmmDirectory() { return g_EmmDir; }

void HistoryTest::SetUp() {
  DialogTest::SetUp();
  UsePrivateEmmDirectory();
  int16_t launcher = EmsAllocate(1);
  ASSERT_GE(launcher, 0);
  ems_ = EmsState{uint16_t(launcher), 1, 0, 0, kHistoryWindow};
  ASSERT_EQ(EmsStartUp(&ems_), 0);
  ASSERT_GE(ems_.historyHandle, 0);
  BindHistoryPage(&ems_);
  g_HistoryKey = HistoryKeyState{};
}

void HistoryTest::TearDown() {
  // Unbind first, so that the dialogs hold no pointer to a page whose handle is being freed.
  BindHistoryPage(nullptr);
  platform::EmmFree(ems_.launcherHandle);
  // Freeing the history handle too is what makes the next test start with an empty page.
  if (ems_.historyHandle >= 0) platform::EmmFree(uint16_t(ems_.historyHandle));
  DialogTest::TearDown();
}

std::string HistoryTest::PageBytes(uint16_t offset, uint16_t size) {
  EXPECT_TRUE(EmsMapHistory(ems_));
  std::string out(reinterpret_cast<const char*>(platform::FarPtr(kHistoryWindow)) + offset, size);
  EmsUnmapHistory(ems_);
  return out;
}

}  // namespace zol::test
