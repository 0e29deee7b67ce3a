// Handles belong to the process that allocated them while it lives: one
// whose owner has died is reclaimed, and an owner never frees or maps a
// handle that is no longer its own.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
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

// Sessions of an earlier driver, which holds no lock on its handles, may
// share the directory: their pages are still in use and must not be freed
// under them (nor their numbers handed to a new launcher).
TEST_F(EmmTest, HandlesThatNoDriverEverHeldAreNotReclaimed) {
  auto dead = Peer({"alloc", "", "1"});
  ASSERT_TRUE(dead.Exited0()) << dead.out;
  uint16_t dead_handle = uint16_t(std::stoi(dead.out));
  auto pages_file = [this](int h) { return dir_ + "/" + std::to_string(h) + ".pages"; };
  // An unmarked handle as an earlier driver leaves it, and one whose mark
  // belongs to an earlier file under its number.
  const int unmarked = 200, stale = 201;
  for (int h : {unmarked, stale}) {
    int fd = open(pages_file(h).c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, kEmsPageSize), 0);
    close(fd);
  }
  struct stat other {};
  ASSERT_EQ(stat(pages_file(unmarked).c_str(), &other), 0);
  uint64_t other_ino = other.st_ino;
  int mark = open((dir_ + "/" + std::to_string(stale) + ".held").c_str(), O_CREAT | O_WRONLY, 0600);
  ASSERT_GE(mark, 0);
  ASSERT_EQ(write(mark, &other_ino, sizeof other_ino), ssize_t(sizeof other_ino));
  close(mark);

  EXPECT_EQ(EmmFreeAbandoned(), 1);
  EXPECT_FALSE(Exists(dead_handle));
  EXPECT_TRUE(Exists(unmarked));
  EXPECT_TRUE(Exists(stale));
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
