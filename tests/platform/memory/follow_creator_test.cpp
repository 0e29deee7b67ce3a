// A program of the machine ends with the process that created the machine
// state, however that one ends, also when it ended before the program asked.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/memory/machine_state.h"

namespace platform {
namespace {

// In a fresh process: creates the machine state and forks a program that
// attaches to it; the creator ends (killed) either before or after the
// program asks to follow it. What the program then reported through `out`:
// 'F' it follows, 'G' the creator was already gone, nothing when it died.
std::string Scenario(bool creator_dies_first) {
  int out[2], go[2];
  if (pipe(out) != 0 || pipe(go) != 0) return "pipe";
  pid_t middle = fork();
  if (middle == 0) {
    if (MachineCreate() != 0) _exit(1);
    pid_t creator = getpid();
    if (fork() == 0) {
      close(out[0]);
      close(go[1]);
      if (MachineAttach() != 0) _exit(1);
      if (creator_dies_first) {
        char c;
        if (read(go[0], &c, 1) != 0) _exit(1);  // EOF: the creator has gone
        while (getppid() == creator) usleep(1000);
      }
      if (MachineFollowCreator() != 0) {
        if (write(out[1], "G", 1) != 1) _exit(1);
        _exit(0);
      }
      if (write(out[1], "F", 1) != 1) _exit(1);
      if (!creator_dies_first) kill(creator, SIGKILL);
      for (;;) pause();  // until the parent-death signal
    }
    close(out[1]);
    close(go[0]);
    if (creator_dies_first) raise(SIGKILL);
    for (;;) pause();
  }
  close(out[1]);
  close(go[0]);
  close(go[1]);
  std::string said;
  char c;
  // Ends when the program (the last holder of the write end) has ended.
  pollfd p{out[0], POLLIN, 0};
  while (poll(&p, 1, 10000) > 0 && read(out[0], &c, 1) == 1) said += c;
  close(out[0]);
  waitpid(middle, nullptr, 0);
  return said;
}

TEST(FollowCreator, TheProgramEndsWithItsCreatorOrRefusesWhenItIsGone) {
  EXPECT_EQ(Scenario(false), "F");
  EXPECT_EQ(Scenario(true), "G");
}

}  // namespace
}  // namespace platform
