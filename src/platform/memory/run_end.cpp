#include "platform/memory/run_end.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>

namespace platform {

namespace {

// -1 until taken, then the pipe's descriptor or -2 for none.
int g_run_end = -1;

}  // namespace

void HoldRunEnd() {
  if (g_run_end != -1) return;
  g_run_end = -2;
  const char* text = std::getenv(kRunEndVariable);
  if (!text) return;
  char* end = nullptr;
  const long fd = std::strtol(text, &end, 10);
  struct stat st;
  // Only the pipe the launcher made: a number that came from anywhere else
  // names no pipe of ours.
  if (end != text && *end == 0 && fd > 2 && fd < 1024 && fstat(int(fd), &st) == 0 && S_ISFIFO(st.st_mode) &&
      fcntl(int(fd), F_SETFD, FD_CLOEXEC) == 0)
    g_run_end = int(fd);
  // Nothing this run starts gets the pipe or its name: a program started
  // from here (a nested launcher's file manager among them) could otherwise
  // say that this run is over while it goes on.
  unsetenv(kRunEndVariable);
}

void SayRunOver(int code) {
  HoldRunEnd();
  if (g_run_end < 0) return;
  const uint8_t word = uint8_t(code);
  while (write(g_run_end, &word, 1) < 0 && errno == EINTR) {
  }
}

void EndRun(int code) {
  sigset_t all;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, nullptr);
  SayRunOver(code);
  // What this run wrote last goes to the terminal by a kernel worker, which
  // its writes woke on this processor; taking the process apart first would
  // keep the worker waiting, and the terminal's reader (and its hang-up at
  // the launcher's end) with it. So the processor is offered before the end.
  sched_yield();
  _exit(code);
}

}  // namespace platform
