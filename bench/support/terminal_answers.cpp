/*
 * Turns one parsed control sequence into the imitated terminal's reply, telling questions apart by
 * kind, final byte, prefix and intermediates. A recognised question is counted in asked_ before it
 * is decided whether to answer, so a silent terminal still reports what it was asked. The kitty
 * flags stack is kept here as well: the program pushes, pops and sets it through Reply, and
 * KittyKeys reads its top.
 */
#include "terminal_answers.h"

#include <cstdlib>

namespace zolbench {
namespace {

// Only an empty text gives the fallback: "0" stays 0, and "5;2" gives 5 because atoi stops at the
// semicolon.
int Number(const std::string& params, int fallback) {
  return params.empty() ? fallback : std::atoi(params.c_str());
}

std::string Printable(const Control& c) {
  std::string s = c.kind == Control::kCsi ? "CSI " : c.kind == Control::kOsc ? "OSC " : "DCS ";
  if (c.prefix) s += c.prefix;
  s += c.kind == Control::kCsi ? c.params : c.params.substr(0, 24);
  s += c.inter;
  if (c.final) s += c.final;
  return s;
}

}  // namespace

const char* AnsweringName(Answering a) {
  switch (a) {
    case Answering::kNothing: return "no answers";
    case Answering::kXterm: return "xterm answers";
    case Answering::kKitty: return "kitty-protocol answers";
  }
  return "?";
}

std::string TerminalAnswers::Reply(const Control& c, const VtScreen& screen) {
  const bool answer = kind_ != Answering::kNothing;
  const std::string st = "\x1b\\";
  if (c.kind == Control::kOsc) {
    // Colour questions: "10;?" foreground, "11;?" background, "4;N;?" palette.
    const std::string& p = c.params;
    // A text that sets a colour or a title does not end in ";?"; it gets no reply and is not
    // noted.
    if (p.size() < 2 || p.compare(p.size() - 2, 2, ";?") != 0) return "";
    Note("OSC " + p);
    if (!answer) return "";
    const std::string end = c.bel ? "\a" : st;
    // Dropping the '?' leaves the start of the reply: "11;?" is answered with
    // "11;rgb:0000/0000/0000", ended the same way as the question was.
    const std::string body = p.substr(0, p.size() - 1);
    const bool light = p.rfind("10;", 0) == 0 || p.rfind("12;", 0) == 0;
    return "\x1b]" + body + (light ? "rgb:ffff/ffff/ffff" : "rgb:0000/0000/0000") + end;
  }
  if (c.kind == Control::kDcs) {
    if (c.params.rfind("+q", 0) == 0) {
      Note("DCS +q (termcap query)");
      // The leading 0 is xterm's mark for a request it cannot fulfil, so the program's wait ends
      // without a value.
      return answer ? "\x1bP0+r" + st : "";
    }
    if (c.params.rfind("$q", 0) == 0) {
      Note("DCS $q (setting query)");
      return answer ? "\x1bP0$r" + st : "";
    }
    return "";
  }
  const char f = c.final;
  if (f == 'u' && c.inter.empty()) {
    switch (c.prefix) {
      case '?':
        Note("CSI ? u (keyboard protocol)");
        // An xterm stays silent here, though the question is noted; programs commonly send a
        // device attributes request after it, whose answer shows that none will come.
        return kind_ == Answering::kKitty ? "\x1b[?" + std::to_string(Flags()) + "u" : "";
      case '>':
        Note("CSI > u (keyboard protocol on)");
        flags_.push_back(Number(c.params, 0));
        return "";
      case '<':
        // A missing count pops one entry. The loop also ends at an empty stack, so too large a
        // count just leaves the flags at 0.
        for (int n = Number(c.params, 1); n > 0 && !flags_.empty(); --n) flags_.pop_back();
        return "";
      case '=':
        // Setting replaces the top entry, so an empty stack needs one first: back() on an empty
        // vector is undefined.
        if (flags_.empty()) flags_.push_back(0);
        flags_.back() = Number(c.params, 0);
        return "";
      default:
        return "";
    }
  }
  if (f == 'c' && c.inter.empty() && Number(c.params, 0) == 0) {
    if (c.prefix == 0) {
      Note("CSI c (device attributes)");
      return answer ? "\x1b[?62;22c" : "";
    }
    if (c.prefix == '>') {
      Note("CSI > c (secondary attributes)");
      return answer ? "\x1b[>41;390;0c" : "";
    }
  }
  if (f == 'n' && c.inter.empty()) {
    const int what = Number(c.params, 0);
    // The screen counts from 0 and the reply from 1: row 0, column 4 is reported as "1;5".
    const std::string where = std::to_string(screen.cursor_row() + 1) + ";" + std::to_string(screen.cursor_col() + 1);
    if (c.prefix == 0 && what == 5) {
      Note("CSI 5 n (status)");
      return answer ? "\x1b[0n" : "";
    }
    if (what == 6 && (c.prefix == 0 || c.prefix == '?')) {
      Note(c.prefix ? "CSI ? 6 n (cursor)" : "CSI 6 n (cursor)");
      if (!answer) return "";
      return c.prefix ? "\x1b[?" + where + ";1R" : "\x1b[" + where + "R";
    }
  }
  if (f == 't' && c.prefix == 0 && c.inter.empty()) {
    const int what = Number(c.params, 0);
    const std::string size = std::to_string(screen.rows()) + ";" + std::to_string(screen.cols());
    std::string text;
    if (what == 18) text = "\x1b[8;" + size + "t";
    else if (what == 14) text = "\x1b[4;" + std::to_string(screen.rows() * 16) + ";" + std::to_string(screen.cols() * 8) + "t";
    else if (what == 16) text = "\x1b[6;16;8t";
    else return "";
    Note("CSI " + std::to_string(what) + " t (window size)");
    return answer ? text : "";
  }
  if (f == 'p' && c.inter == "$") {
    // Mode requests: "not recognised", which asks nothing more of the program.
    Note("CSI " + std::string(c.prefix ? 1 : 0, c.prefix) + c.params + " $ p (mode request)");
    // Left and right margins (69) are there, set (1) or reset (2), as on
    // xterm, unless the screen plays a terminal without them; anything else
    // is "not recognised", which asks nothing more.
    const char* state = c.prefix == '?' && c.params == "69" && screen.margins_offered() ? (screen.margin_mode() ? "1" : "2") : "0";
    // A string of zero characters keeps the NUL of a missing prefix out of the reply. "CSI ? 25 $
    // p" is answered with "CSI ? 25 ; 0 $ y".
    return answer ? "\x1b[" + std::string(c.prefix ? 1 : 0, c.prefix) + c.params + ";" + state + "$y" : "";
  }
  if (f == 'q' && c.prefix == '>') {
    Note("CSI > q (terminal version)");
    return answer ? "\x1bP>|xterm(390)" + st : "";
  }
  // Anything else that looks like a question is noted so the report shows it.
  if (f == 'c' || f == 'n' || f == 'x' || (f == 'p' && !c.inter.empty())) Note(Printable(c));
  return "";
}

}  // namespace zolbench
