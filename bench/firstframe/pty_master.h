// The parent's side of a pseudo-terminal: the program's output read into a
// screen, its questions to the terminal answered at once.
#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "terminal_answers.h"
#include "vt_screen.h"

namespace firstframe {

class Master {
 public:
  Master(int fd, int rows, int cols, Answering answering);

  // Waits up to `wait_ms` for output and takes what is there. False once
  // the program's side is closed (or at an error); `got` tells whether
  // anything came.
  bool Read(int wait_ms, bool* got);
  bool Send(const std::string& keys);
  // The terminal has left and right margins: it says so when asked, and the
  // screen keeps them.
  void OfferMargins();
  // Everything read, in order, as it is read.
  std::function<void(std::string_view)> on_output;
  size_t bytes() const { return bytes_; }
  const VtScreen& screen() const { return screen_; }
  const TerminalAnswers& answers() const { return answers_; }

 private:
  int fd_;
  VtScreen screen_;
  TerminalAnswers answers_;
  std::string replies_;
  size_t bytes_ = 0;
};

}  // namespace firstframe
