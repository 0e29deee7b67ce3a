// Handles belong to the process that allocated them while it lives: one
// whose owner has died is reclaimed, and an owner never frees or maps a
// handle that is no longer its own.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "emm_test_util.h"
#include "platform/emm/emm.h"

using namespace platform;
using emm_test::EmmTest;
using emm_test::Name8;
using emm_test::Peer;

namespace {

bool Exists(uint16_t h) {
  uint16_t pages = 0;
  return EmmHandlePages(h, &pages) == kEmsOk;
}

// A child that allocates a handle and lives until it is killed.
struct LiveOwner {
  pid_t pid = -1;
  uint16_t handle = 0;
  LiveOwner() {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid = fork();
    if (pid == 0) {
      close(fds[0]);
      uint16_t h = 0;
      if (EmmAllocate(1, &h) != kEmsOk) _exit(1);
      if (write(fds[1], &h, sizeof h) != sizeof h) _exit(1);
      for (;;) pause();
    }
    close(fds[1]);
    if (read(fds[0], &handle, sizeof handle) != sizeof handle) handle = 0;
    close(fds[0]);
  }
  ~LiveOwner() {
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }
};

TEST_F(EmmTest, HandlesWhoseOwnerEndedAreFreedNamedAndLiveOnesStay) {
  auto dead = Peer({"alloc", "", "2"});  // an unnamed handle of a process that has ended
  ASSERT_TRUE(dead.Exited0()) << dead.out;
  uint16_t dead_handle = uint16_t(std::stoi(dead.out));
  ASSERT_TRUE(Peer({"alloc", "_ZOLHIS_", "1"}).Exited0());
  uint8_t history_name[8];
  Name8("_ZOLHIS_", history_name);
  uint16_t history = 0;
  ASSERT_EQ(EmmFindName(history_name, &history), kEmsOk);
  uint16_t mine = 0;
  ASSERT_EQ(EmmAllocate(1, &mine), kEmsOk);
  LiveOwner live;
  ASSERT_GT(live.handle, 0);

  EXPECT_EQ(EmmFreeAbandoned(), 1);
  EXPECT_FALSE(Exists(dead_handle));
  EXPECT_TRUE(Exists(history));
  EXPECT_TRUE(Exists(mine));
  EXPECT_TRUE(Exists(live.handle));
  EXPECT_EQ(EmmFreeAbandoned(), 0);
}

TEST_F(EmmTest, AnOwnerNeverFreesOrMapsTheNumberOfAHandleItLost) {
  uint16_t h = 0;
  ASSERT_EQ(EmmAllocate(1, &h), kEmsOk);
  // Its file goes; the number is someone else's now.
  ASSERT_EQ(unlink((dir_ + "/" + std::to_string(h) + ".pages").c_str()), 0);
  auto other = Peer({"alloc", "OTHER", "1"});
  ASSERT_TRUE(other.Exited0()) << other.out;
  ASSERT_EQ(other.out, std::to_string(h) + "\n");
  EXPECT_EQ(EmmMapPage(h, 0, 0), kEmsErrBadHandle);
  EXPECT_EQ(EmmFree(h), kEmsErrBadHandle);
  uint8_t name[8];
  Name8("OTHER", name);
  uint16_t found = 0;
  EXPECT_EQ(EmmFindName(name, &found), kEmsOk);
  EXPECT_EQ(found, h);
}

}  // namespace
