// Checks that need a user without root's rights (to root, permission bits
// forbid nothing): run in a child process that gives root up, or as they are
// when the tests do not run as root.
#pragma once
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "child_report.h"

namespace zol::test {

constexpr uid_t kNobodyId = 65534;

// What check says ("" when all is well), or a text starting with "skip:"
// when no process without root's rights can be had. The child shares
// nothing with the caller after the fork but what it inherited (held
// descriptors, the machine's shared memory): a check should only look.
inline std::string AsUserWithoutRoot(const std::function<std::string()>& check) {
  if (geteuid() != 0) return check();
  ChildReport r = RunInChild([&]() -> std::string {
    if (setgroups(0, nullptr) != 0 || setresgid(kNobodyId, kNobodyId, kNobodyId) != 0 ||
        setresuid(kNobodyId, kNobodyId, kNobodyId) != 0)
      return "skip: root cannot be given up here";
    return check();
  });
  if (!r.started) return "skip: no pipe or no fork";
  if (!EndedCleanly(r)) r.text += " (the check's process ended abnormally)";
  return r.text;
}

// In a test: skips on "skip:", fails with anything else.
#define ZOL_EXPECT_AS_USER_WITHOUT_ROOT(check)                               \
  do {                                                                       \
    const std::string said_ = ::zol::test::AsUserWithoutRoot(check);         \
    if (said_.rfind("skip:", 0) == 0) GTEST_SKIP() << said_;                 \
    EXPECT_EQ(said_, "");                                                    \
  } while (0)

}  // namespace zol::test
