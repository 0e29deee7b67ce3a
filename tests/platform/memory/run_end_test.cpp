// A run says that it is over only into the launcher's pipe, and only the run
// itself can: the pipe's name leaves the environment and the pipe closes on
// exec once the run holds it.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/memory/run_end.h"

namespace platform {
namespace {

// In a fresh process (the pipe is taken once a process): names `fd_text` in
// the environment, holds the run's end and says 7. Returns what the child
// found: 'e' the name was still in the environment, 'c' the descriptor did
// not close on exec, '.' all as it should be.
char HoldAndSay(const std::string& fd_text, int fd) {
  int report[2];
  if (pipe(report) != 0) return '?';
  pid_t child = fork();
  if (child == 0) {
    close(report[0]);
    setenv(kRunEndVariable, fd_text.c_str(), 1);
    HoldRunEnd();
    char found = '.';
    if (std::getenv(kRunEndVariable)) found = 'e';
    else if (fd >= 0 && !(fcntl(fd, F_GETFD) & FD_CLOEXEC)) found = 'c';
    SayRunOver(7);
    (void)!write(report[1], &found, 1);
    _exit(0);
  }
  close(report[1]);
  char found = '?';
  (void)!read(report[0], &found, 1);
  close(report[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return found;
}

TEST(RunEnd, TheWordGoesOnlyIntoThePipeThatWasNamed) {
  int word[2];
  ASSERT_EQ(pipe(word), 0);
  EXPECT_EQ(HoldAndSay(std::to_string(word[1]), word[1]), '.');
  close(word[1]);
  char got = 0;
  EXPECT_EQ(read(word[0], &got, 1), 1);
  EXPECT_EQ(got, 7);
  close(word[0]);

  char path[] = "/tmp/run-end-XXXXXX";
  const int file = mkstemp(path);
  ASSERT_GE(file, 0);
  unlink(path);
  for (const std::string& text : {std::to_string(file), std::string("x"), std::string("1"), std::string("")}) {
    EXPECT_EQ(HoldAndSay(text, -1), '.') << text;
  }
  EXPECT_EQ(lseek(file, 0, SEEK_END), 0) << "a descriptor that is no pipe gets nothing";
  close(file);
}

}  // namespace
}  // namespace platform
