/*
 * Checks where the driver puts its private directory, with which modes, and which directories it
 * turns down. Each test builds a directory under a temporary root and offers it either directly to
 * OpenPrivateDir or through ZOL_EMM_DIR or XDG_RUNTIME_DIR. A refusal shows as a negative
 * descriptor, an absent driver or a different path.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "emm_test_util.h"
#include "platform/emm/emm.h"
#include "platform/emm/private_dir.h"

using namespace platform;

namespace {

// Permission bits of the path itself, with set-id and sticky bits, and without following a link. A
// missing path gives 0, which matches none of the expected modes.
mode_t ModeOf(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return 0;
  return st.st_mode & 07777;
}

class PrivateDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = emm_test::MakeTempDir();
    ASSERT_FALSE(root_.empty());
    const char* xdg = std::getenv("XDG_RUNTIME_DIR");
    // Kept apart from the value so that TearDown can tell a variable that was unset from one that
    // was empty.
    had_xdg_ = xdg != nullptr;
    if (xdg) old_xdg_ = xdg;
    // An explicit directory would take the place of the one derived from XDG_RUNTIME_DIR.
    unsetenv("ZOL_EMM_DIR");
  }
  void TearDown() override {
    if (had_xdg_)
      setenv("XDG_RUNTIME_DIR", old_xdg_.c_str(), 1);
    else
      unsetenv("XDG_RUNTIME_DIR");
    emm_test::RemoveTree(root_);
  }
  std::string root_;
  bool had_xdg_ = false;
  std::string old_xdg_;
};

TEST_F(PrivateDirTest, DriverDirectoryIsCreatedWithMode0700) {
  setenv("XDG_RUNTIME_DIR", root_.c_str(), 1);
  ASSERT_TRUE(EmmPresent());
  EXPECT_EQ(EmmDirectory(), root_ + "/zol/emm");
  EXPECT_EQ(PrivateDirectory(), root_ + "/zol");
  EXPECT_EQ(ModeOf(root_ + "/zol"), 0700u);
  EXPECT_EQ(ModeOf(root_ + "/zol/emm"), 0700u);
  uint16_t h = 0;
  ASSERT_EQ(EmmAllocate(1, &h), kEmsOk);
  EXPECT_EQ(ModeOf(root_ + "/zol/emm/" + std::to_string(h) + ".pages"), 0600u);
  EmmFree(h);
}

TEST_F(PrivateDirTest, ExplicitDirectoryIsCreatedWithMode0700EvenUnderAWideUmask) {
  // With nothing masked off, mode 0700 can only come from the call itself. The old mask returns
  // before the first assertion, which could leave the test early.
  mode_t old = umask(0);
  std::string dir = root_ + "/mine";
  int fd = OpenPrivateDir(dir);
  umask(old);
  ASSERT_GE(fd, 0);
  close(fd);
  EXPECT_EQ(ModeOf(dir), 0700u);
}

TEST_F(PrivateDirTest, UnsafeDirectoriesAreRefused) {
  std::string target = root_ + "/target";
  ASSERT_EQ(mkdir(target.c_str(), 0700), 0);
  struct Case {
    const char* what;
    std::string path;
    // Makes the bad entry at path; only the link case uses target. The lambdas capture nothing, so
    // they convert to a plain function pointer.
    bool (*prepare)(const std::string& path, const std::string& target);
  } cases[] = {
      {"a planted symbolic link to a private directory", root_ + "/link",
       [](const std::string& p, const std::string& t) { return symlink(t.c_str(), p.c_str()) == 0; }},
      {"readable by others", root_ + "/open",
       [](const std::string& p, const std::string&) { return mkdir(p.c_str(), 0755) == 0 && chmod(p.c_str(), 0755) == 0; }},
      {"writable by the group", root_ + "/group",
       [](const std::string& p, const std::string&) { return mkdir(p.c_str(), 0770) == 0 && chmod(p.c_str(), 0770) == 0; }},
      {"a plain file", root_ + "/file",
       [](const std::string& p, const std::string&) {
         int fd = open(p.c_str(), O_CREAT | O_WRONLY, 0600);
         return fd >= 0 && close(fd) == 0;
       }},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(c.prepare(c.path, target)) << c.what;
    EXPECT_LT(OpenPrivateDir(c.path), 0) << c.what;
    // The same path is now given as the driver's directory, and the driver must count as absent.
    setenv("ZOL_EMM_DIR", c.path.c_str(), 1);
    EXPECT_FALSE(EmmPresent()) << c.what;
  }
  unsetenv("ZOL_EMM_DIR");
}

TEST_F(PrivateDirTest, DirectoryOfAnotherUserIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to hand a directory to another user";
  std::string dir = root_ + "/theirs";
  ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
  // The mode stays 0700, so the owner is the only thing wrong.
  ASSERT_EQ(chown(dir.c_str(), 65534, 65534), 0);
  EXPECT_LT(OpenPrivateDir(dir), 0);
  // The same directory planted where the per-user directory belongs.
  ASSERT_EQ(rename(dir.c_str(), (root_ + "/zol").c_str()), 0);
  setenv("XDG_RUNTIME_DIR", root_.c_str(), 1);
  EXPECT_NE(PrivateDirectory(), root_ + "/zol");
}

TEST_F(PrivateDirTest, RuntimeDirectoryThatOthersMayWriteIsNotUsed) {
  ASSERT_EQ(chmod(root_.c_str(), 0777), 0);
  setenv("XDG_RUNTIME_DIR", root_.c_str(), 1);
  std::string dir = PrivateDirectory();
  EXPECT_EQ(dir.rfind(root_, 0), std::string::npos) << dir;
  // The fallback carries the effective user id: for user 1000 it is /tmp/zol-1000.
  EXPECT_EQ(dir, "/tmp/zol-" + std::to_string(geteuid()));
}

}  // namespace
