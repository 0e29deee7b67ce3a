// Answers to the questions programs put to their terminal at start-up
// (device attributes, cursor position, keyboard protocol, colours, ...), as
// the terminal being imitated would give them, so that nobody in the
// benchmark waits for a time-out unless that is what is measured.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "vt_screen.h"

namespace zolbench {

// The terminal being imitated.
enum class Answering {
  kNothing,  // answers nothing (a program that asks waits for its time-out)
  kXterm,    // answers as xterm does; no kitty keyboard protocol
  kKitty,    // as kXterm, and offers the kitty keyboard protocol ("CSI ? 0 u")
};

const char* AnsweringName(Answering a);

class TerminalAnswers {
 public:
  explicit TerminalAnswers(Answering kind) : kind_(kind) {}

  // The left/right margin mode (69) is then reported as known (reset).
  void OfferMargins() { margins_ = true; }

  // The reply to `c` ("" for none); notes what was asked.
  std::string Reply(const Control& c, const VtScreen& screen);

  // Whether the program has switched the kitty keyboard protocol on, so that
  // keys must be sent in its encoding.
  bool KittyKeys() const { return kind_ == Answering::kKitty && Flags() != 0; }

  // What was asked, by name, with how often.
  const std::map<std::string, int>& Asked() const { return asked_; }

 private:
  int Flags() const { return flags_.empty() ? 0 : flags_.back(); }
  void Note(const std::string& what) { ++asked_[what]; }

  Answering kind_;
  bool margins_ = false;
  std::vector<int> flags_;  // the kitty keyboard-flags stack, top last
  std::map<std::string, int> asked_;
};

}  // namespace zolbench
