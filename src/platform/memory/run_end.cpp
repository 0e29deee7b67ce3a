#include "platform/memory/run_end.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>

namespace platform {

void SayRunOver(int code) {
  const char* text = std::getenv(kRunEndVariable);
  char* end = nullptr;
  const long fd = text ? std::strtol(text, &end, 10) : -1;
  struct stat st;
  // Only into the pipe the launcher made: a number that came from anywhere
  // else names no pipe of ours.
  if (text && end != text && *end == 0 && fd > 2 && fd < 1024 && fstat(int(fd), &st) == 0 && S_ISFIFO(st.st_mode)) {
    const uint8_t word = uint8_t(code);
    while (write(int(fd), &word, 1) < 0 && errno == EINTR) {
    }
  }
}

void EndRun(int code) {
  sigset_t all;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, nullptr);
  SayRunOver(code);
  _exit(code);
}

}  // namespace platform
