// Checks that need a user without root's rights (to root, permission bits
// forbid nothing): run in a child process that gives root up, or as they are
// when the tests do not run as root.
#pragma once
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace zol::test {

constexpr uid_t kNobodyId = 65534;

// What check says ("" when all is well), or a text starting with "skip:"
// when no process without root's rights can be had. The child shares
// nothing with the caller after the fork but what it inherited (held
// descriptors, the machine's shared memory): a check should only look.
inline std::string AsUserWithoutRoot(const std::function<std::string()>& check) {
  if (geteuid() != 0) return check();
  int fds[2];
  if (pipe(fds) != 0) return "skip: no pipe";
  const pid_t pid = fork();
  if (pid < 0) return "skip: no fork";
  if (pid == 0) {
    close(fds[0]);
    std::string said;
    if (setgroups(0, nullptr) != 0 || setresgid(kNobodyId, kNobodyId, kNobodyId) != 0 ||
        setresuid(kNobodyId, kNobodyId, kNobodyId) != 0) {
      said = "skip: root cannot be given up here";
    } else {
      said = check();
    }
    for (size_t done = 0; done < said.size();) {
      const ssize_t n = write(fds[1], said.data() + done, said.size() - done);
      if (n <= 0) break;
      done += size_t(n);
    }
    _exit(0);
  }
  close(fds[1]);
  std::string said;
  char buf[512];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) said.append(buf, size_t(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) said += " (the check's process ended abnormally)";
  return said;
}

// In a test: skips on "skip:", fails with anything else.
#define ZOL_EXPECT_AS_USER_WITHOUT_ROOT(check)                               \
  do {                                                                       \
    const std::string said_ = ::zol::test::AsUserWithoutRoot(check);         \
    if (said_.rfind("skip:", 0) == 0) GTEST_SKIP() << said_;                 \
    EXPECT_EQ(said_, "");                                                    \
  } while (0)

}  // namespace zol::test
