// The history page outlives the program: separate processes, each one run
// with its own launcher handle, see the lines the runs before them stored.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "ems/ems.h"
#include "ems_fixture.h"
#include "platform/emm/emm.h"

namespace zol::test {
namespace {

// Runs the fixture program; its output, and its exit status in *status.
std::string RunOnce(const std::string& arg, int* status) {
  std::string cmd = std::string(ZOL_BINARY_DIR) + "/tests/dialogs/dialog_history_run";
  if (!arg.empty()) cmd += " '" + arg + "'";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return "popen failed";
  std::string out;
  char buf[256];
  while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  *status = pclose(p);
  return out;
}

TEST(HistoryRuns, LinesSurviveTheEndOfEachRun) {
  UsePrivateEmmDirectory();
  int status = -1;
  EXPECT_EQ(RunOnce("dir a:", &status), "");
  EXPECT_EQ(status, 0);
  EXPECT_EQ(RunOnce("type readme.doc", &status), "dir a:\n");
  EXPECT_EQ(status, 0);
  EXPECT_EQ(RunOnce("", &status), "dir a:\ntype readme.doc\n");
  EXPECT_EQ(status, 0);

  // One page under the name, and nothing of the runs' own handles left.
  uint16_t handle = 0;
  ASSERT_EQ(platform::EmmFindName(kHistoryName, &handle), platform::kEmsOk);
  uint16_t pages = 0;
  EXPECT_EQ(platform::EmmHandlePages(handle, &pages), platform::kEmsOk);
  EXPECT_EQ(pages, 1);
  platform::EmmFree(handle);
}

}  // namespace
}  // namespace zol::test
