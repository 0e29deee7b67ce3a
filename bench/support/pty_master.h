// The parent's side of a pseudo-terminal: the program's output read into a
// screen, its questions to the terminal answered at once.
#pragma once
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "terminal_answers.h"
#include "vt_screen.h"

namespace zolbench {

class Master {
 public:
  Master(int fd, int rows, int cols, Answering answering);

  // Waits up to `wait_ms` for output and takes what is there. False once
  // the program's side is closed (or at an error); `got` tells whether
  // anything came.
  bool Read(int wait_ms, bool* got);
  // Reads (and answers) output for up to `ms`, or until `text` is on the screen.
  void ReadFor(int ms, const std::string& text = "");
  // Sends keys as the terminal would: an arrow ("ESC [ A" to "ESC [ D") goes
  // as "ESC O A" while the program has asked for application cursor keys.
  bool Send(const std::string& keys);
  // Plays a terminal with left and right margins (as xterm, the default) or
  // one without them.
  void OfferMargins(bool offered) { screen_.SetMarginsOffered(offered); }
  // Everything read, in order, as it is read.
  std::function<void(std::string_view)> on_output;
  const VtScreen& screen() const { return screen_; }
  const TerminalAnswers& answers() const { return answers_; }
  size_t bytes() const { return bytes_; }  // output read so far
  // When the last piece of output was read: before this side's own emulation
  // took it in, whose time is not the program's.
  std::chrono::steady_clock::time_point last_read() const { return last_read_; }
  int fd() const { return fd_; }

 private:
  int fd_;
  VtScreen screen_;
  TerminalAnswers answers_;
  std::string replies_;
  size_t bytes_ = 0;
  std::chrono::steady_clock::time_point last_read_{};
};

}  // namespace zolbench
