// The console's state and the dispatch of its byte stream to display memory
// (attached) or standard output (detached).
#include "platform/console/console.h"

#include <cstdio>
#include <string>

#include "platform/console/console_display.h"
#include "platform/console/console_host.h"
#include "platform/console/console_parser.h"
#include "platform/vram/vram.h"

namespace platform {
namespace {

constexpr int kDefaultRows = 25;

struct Machine {
  ConsoleState state;
  bool attached = false;
  int bells = 0;
  ConsoleParser parser;
  HostOutput host;
};

Machine& M() {
  static Machine m;
  return m;
}

// VramSetConsole never leaves the last-row byte at 0 (20 rows at least), so 0
// means that nobody has set the work area up yet.
bool WorkAreaSet() { return *FarPtr(kConsoleLastRowFar) != 0; }

void SetFkeyLine(bool shown) { VramSetConsole(WorkAreaSet() ? VramRows() : kDefaultRows, shown); }

std::string HostMove(int y, int x) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "\x1b[%d;%dH", y + 1, x + 1);
  return buf;
}

void MoveCursor(int y, int x) {
  ConsoleState& st = M().state;
  st.cursor_y = y;
  st.cursor_x = x;
  DisplayClampCursor(&st);
}

void RunSequence(const ConsoleToken& t) {
  Machine& m = M();
  ConsoleState& st = m.state;
  switch (t.seq) {
    case ConsoleSeq::kFkeyLineHide:
    case ConsoleSeq::kFkeyLineShow:
      SetFkeyLine(t.seq == ConsoleSeq::kFkeyLineShow);
      DisplayClampCursor(&st);
      return;
    case ConsoleSeq::kCursorHide:
    case ConsoleSeq::kCursorShow:
      st.cursor_shown = t.seq == ConsoleSeq::kCursorShow;
      if (!m.attached) m.host.Control(st.cursor_shown ? "\x1b[?25h" : "\x1b[?25l");
      return;
    case ConsoleSeq::kClear:
      // Display memory is the console's screen in both modes: a terminal that
      // attaches later shows it cleared.
      VramClear();
      MoveCursor(0, 0);
      if (!m.attached) m.host.Control("\x1b[2J\x1b[H");
      return;
    case ConsoleSeq::kMove:
      MoveCursor(t.row - 1, t.col - 1);
      break;
    case ConsoleSeq::kSave:
      st.saved_x = st.cursor_x;
      st.saved_y = st.cursor_y;
      return;
    case ConsoleSeq::kRestore:
      MoveCursor(st.saved_y, st.saved_x);
      break;
  }
  if (!m.attached) m.host.Control(HostMove(st.cursor_y, st.cursor_x));
}

void RunToken(const ConsoleToken& t) {
  Machine& m = M();
  if (t.kind == ConsoleToken::kSequence) {
    RunSequence(t);
    return;
  }
  if (t.kind == ConsoleToken::kPair) {
    if (m.attached) DisplayPutPair(&m.state, t.b1, t.b2);
    else m.host.Text(t.b1, t.b2);
    return;
  }
  uint8_t b = t.b1;
  if (b == 0x00) return;  // prints nothing on the console
  if (b == 0x07) {
    if (m.attached) ++m.bells;
    else if (m.host.IsTerminal()) m.host.Text(b);
    return;
  }
  if (m.attached) DisplayPutByte(&m.state, b);
  else m.host.Text(b);
}

void Output(std::string_view bytes) {
  Machine& m = M();
  if (!m.attached) m.host.Begin();
  ConsoleToken toks[2];
  for (char c : bytes) {
    int n = m.parser.Feed(uint8_t(c), toks);
    for (int i = 0; i < n; ++i) RunToken(toks[i]);
  }
  if (!m.attached) m.host.Flush();
}

}  // namespace

const ConsoleState& Console() { return M().state; }

void ConsoleSaveCursor(int x, int y) {
  M().state.saved_x = x;
  M().state.saved_y = y;
}

void ConsoleAttachDisplay(bool attached) { M().attached = attached; }

void DosPutChar(uint8_t c) {
  char b = char(c);
  Output(std::string_view(&b, 1));
}

void DosPutString(const char* dollar_terminated) {
  // A NUL ends the text as well, so that a string missing its "$" cannot run
  // on through memory.
  size_t n = 0;
  while (dollar_terminated[n] != '$' && dollar_terminated[n] != '\0') ++n;
  Output(std::string_view(dollar_terminated, n));
}

void ConsoleWrite(std::string_view sjis) { Output(sjis); }

int ConsoleTakeBells() {
  int n = M().bells;
  M().bells = 0;
  return n;
}

void ConsoleSetTerminalRows(int rows) {
  VramSetConsole(rows, WorkAreaSet() ? VramFkeyLineShown() : true);
  DisplayClampCursor(&M().state);
}

void ConsoleReset() {
  Machine& m = M();
  m.state = ConsoleState{};
  m.attached = false;
  m.bells = 0;
  m.parser.Reset();
}

}  // namespace platform
