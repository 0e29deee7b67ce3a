// Standard output of the test process sent to a temporary file or to a
// pseudo-terminal, and what arrived there.
#pragma once
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <string>

class StdoutCapture {
 public:
  enum Kind { kFile, kTerminal };
  explicit StdoutCapture(Kind kind) {
    std::fflush(stdout);
    saved_ = dup(STDOUT_FILENO);
    if (kind == kFile) {
      char name[] = "/tmp/zol-console-XXXXXX";
      sink_ = mkstemp(name);
      unlink(name);
      dup2(sink_, STDOUT_FILENO);
    } else {
      sink_ = posix_openpt(O_RDWR | O_NOCTTY);
      grantpt(sink_);
      unlockpt(sink_);
      int slave = open(ptsname(sink_), O_RDWR | O_NOCTTY);
      termios t;
      tcgetattr(slave, &t);
      cfmakeraw(&t);  // bytes as written, no newline translation
      tcsetattr(slave, TCSANOW, &t);
      dup2(slave, STDOUT_FILENO);
      close(slave);
    }
    terminal_ = kind == kTerminal;
  }
  ~StdoutCapture() {
    Restore();
    close(sink_);
  }
  // Everything written so far (and puts standard output back).
  std::string Take() {
    std::string got;
    char buf[4096];
    if (terminal_) {
      pollfd p{sink_, POLLIN, 0};
      while (poll(&p, 1, 20) > 0) {
        ssize_t n = read(sink_, buf, sizeof buf);
        if (n <= 0) break;
        got.append(buf, size_t(n));
      }
      Restore();
    } else {
      Restore();
      lseek(sink_, 0, SEEK_SET);
      ssize_t n;
      while ((n = read(sink_, buf, sizeof buf)) > 0) got.append(buf, size_t(n));
    }
    return got;
  }

 private:
  void Restore() {
    if (saved_ < 0) return;
    dup2(saved_, STDOUT_FILENO);
    close(saved_);
    saved_ = -1;
  }
  int saved_ = -1;
  int sink_ = -1;
  bool terminal_ = false;
};
