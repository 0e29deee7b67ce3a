// A piece of a test run in a child process of its own (to give up root, to
// mount in a private namespace): what it says comes back as text, with the
// way it ended.
#pragma once
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

namespace zol::test {

struct ChildReport {
  bool started = false;  // false: no pipe or no fork
  int status = 0;        // as waitpid gives it
  std::string text;
};

// body runs in the child; its text is written back whole, then the child
// ends with exit code 0 (body may end it sooner with a code of its own).
inline ChildReport RunInChild(const std::function<std::string()>& body) {
  ChildReport report;
  int fds[2];
  if (pipe(fds) != 0) return report;
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    return report;
  }
  if (pid == 0) {
    close(fds[0]);
    const std::string said = body();
    for (size_t done = 0; done < said.size();) {
      const ssize_t n = write(fds[1], said.data() + done, said.size() - done);
      if (n <= 0) _exit(2);
      done += size_t(n);
    }
    _exit(0);
  }
  close(fds[1]);
  char buf[512];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) report.text.append(buf, size_t(n));
  close(fds[0]);
  waitpid(pid, &report.status, 0);
  report.started = true;
  return report;
}

inline bool EndedCleanly(const ChildReport& r) { return WIFEXITED(r.status) && WEXITSTATUS(r.status) == 0; }

}  // namespace zol::test
