// A real small file system for disk-full tests: a tmpfs of a given size
// mounted in a private mount namespace of a child process (as root, or in
// a user namespace of our own without it), so nothing outside the test
// ever sees it. The body runs in the child and reports what went wrong as
// text; an empty text is a pass.
#pragma once
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

#include "child_report.h"

namespace zol::test {

constexpr int kSmallFsUnavailable = 77;

inline bool WriteProcFile(const char* path, const std::string& text) {
  int fd = open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = write(fd, text.data(), text.size()) == ssize_t(text.size());
  close(fd);
  return ok;
}

// Child side: the namespace and the mount. False when neither way works.
inline bool MountSmallFs(const std::string& dir, size_t bytes) {
  const uid_t uid = geteuid();
  const gid_t gid = getegid();
  if (uid != 0) {
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
    WriteProcFile("/proc/self/setgroups", "deny");
    if (!WriteProcFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1")) return false;
    if (!WriteProcFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")) return false;
  } else if (unshare(CLONE_NEWNS) != 0) {
    return false;
  }
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
  const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
  return mount("tmpfs", dir.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

// Runs body with a tmpfs of `bytes` mounted on dir (which must exist).
// *skipped tells that no small file system could be made here.
inline std::string InSmallFs(const std::string& dir, size_t bytes, const std::function<std::string()>& body,
                             bool* skipped) {
  *skipped = false;
  const ChildReport r = RunInChild([&]() -> std::string {
    if (!MountSmallFs(dir, bytes)) _exit(kSmallFsUnavailable);
    return body();
  });
  if (!r.started) return "pipe or fork failed";
  if (WIFEXITED(r.status) && WEXITSTATUS(r.status) == kSmallFsUnavailable) {
    *skipped = true;
    return "";
  }
  if (!EndedCleanly(r)) return "the child ended abnormally: " + r.text;
  return r.text;
}

// The same inside a test: its verdict, or the test skipped with the reason.
inline void ExpectInSmallFs(const std::string& dir, size_t bytes, const std::function<std::string()>& body) {
  bool skipped = false;
  const std::string what = InSmallFs(dir, bytes, body, &skipped);
  if (skipped) GTEST_SKIP() << "no tmpfs can be mounted here (neither as root nor with unshare -rm)";
  EXPECT_EQ(what, "");
}

}  // namespace zol::test
