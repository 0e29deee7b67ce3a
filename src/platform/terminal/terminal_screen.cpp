#include "platform/terminal/terminal_screen.h"

#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <iterator>
#include <vector>

// Only the terminal description of ncursesw (terminfo): its screens keep
// three copies of the whole terminal that nothing here draws into.
#include <ncursesw/term.h>

#include "platform/terminal/cap_expand.h"
#include "platform/terminal/cell_writer.h"

namespace platform {
namespace {

constexpr int kColumns = 80;

struct State {
  bool open = false;
  int out_fd = -1;
  struct termios program_modes {};
  // The cells are written by our own writer; the message of a terminal too
  // small is written beside it.
  CellWriter writer{TermCaps{}};
  std::vector<TermCell> cells;
  int rows = 0;
  // The rows given other cells since the last update (all, when unknown).
  bool changed[kMaxRenderRows] = {};
  bool all_changed = true;
  bool cursor_shown = false;
  int cursor_x = 0, cursor_y = 0;
  bool too_small = false;
  std::string too_small_bytes;  // the message, until the next update sends it
  std::string restore;
};

State& S() {
  static State s;
  return s;
}

const char* Cap(const char* name) {
  char* s = tigetstr(const_cast<char*>(name));
  return (s == nullptr || s == reinterpret_cast<char*>(-1)) ? "" : s;
}

int Number(const char* name) { return tigetnum(const_cast<char*>(name)); }

int Flag(const char* name) { return tigetflag(const_cast<char*>(name)) > 0; }

// The colours the writer may use: 8 or 16 foregrounds on black, as a pair
// for each of the machine's colours and one for black needs 9 pairs.
int ColorCount() {
  const bool settable = (Cap("setaf")[0] && Cap("setab")[0]) || (Cap("setf")[0] && Cap("setb")[0]);
  const int colors = Number("colors");
  if (!settable || colors < 8 || Number("pairs") < 9) return 0;
  return colors >= 16 ? 16 : 8;
}

void WriteRaw(int fd, const char* p, size_t n) {
  while (n > 0) {
    ssize_t w = write(fd, p, n);
    if (w <= 0) return;
    p += w;
    n -= size_t(w);
  }
}

void WriteRaw(int fd, const std::string& bytes) { WriteRaw(fd, bytes.data(), bytes.size()); }

int TextWidth(const wchar_t* s) {
  int w = wcswidth(s, wcslen(s));
  return w < 0 ? int(wcslen(s)) : w;
}

// Wide text in the locale's encoding (the terminal's).
std::string LocaleText(const wchar_t* s) {
  std::string out;
  std::mbstate_t state{};
  char buf[MB_LEN_MAX];
  for (; *s; ++s) {
    size_t n = std::wcrtomb(buf, *s, &state);
    if (n == size_t(-1)) out += '?';
    else out.append(buf, n);
  }
  return out;
}

// The terminal's size from the terminal itself, not from LINES/COLUMNS.
void TakeSize(TermCaps* c) {
  struct winsize ws {};
  if (ioctl(S().out_fd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
    c->rows = ws.ws_row;
    c->cols = ws.ws_col;
  }
}

// The modes a full-screen program needs: every byte as it comes (no line
// editing, no signals from keys, no flow control, no echo), CR kept as CR,
// output line ends as written.
void EnterProgramModes(int fd) {
  struct termios t;
  if (tcgetattr(fd, &t) != 0) return;
  t.c_iflag &= ~tcflag_t(ICRNL | INLCR | IGNCR | IXON | BRKINT | PARMRK | ISTRIP);
  t.c_oflag &= ~tcflag_t(ONLCR);
  t.c_lflag &= ~tcflag_t(ISIG | ICANON | IEXTEN | ECHO);
  t.c_lflag |= NOFLSH;
  t.c_cflag = (t.c_cflag & ~tcflag_t(CSIZE)) | CS8;
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  tcsetattr(fd, TCSADRAIN, &t);
  S().program_modes = t;
}

// The alternate screen, the whole screen as the scroll region, plain
// attributes, eight-bit input and no cursor.
std::string TakeOverBytes(const TermCaps& c) {
  return std::string(Cap("smcup")) + ExpandCap(Cap("csr"), 0, c.rows - 1) + Cap("sgr0") + Cap("smam") + Cap("smm") +
         Cap("civis");
}

// What the writer may use on this terminal.
TermCaps Describe() {
  TermCaps c;
  TakeSize(&c);
  c.colors = ColorCount();
  c.bce = Flag("bce");
  c.last_cell_scrolls = Flag("am") && !Flag("xenl");
  c.cup = Cap("cup"), c.home = Cap("home"), c.hpa = Cap("hpa"), c.vpa = Cap("vpa"), c.cuf = Cap("cuf"), c.cr = Cap("cr");
  c.ech = Cap("ech"), c.el = Cap("el"), c.clear = Cap("clear"), c.csr = Cap("csr");
  c.indn = Cap("indn"), c.rin = Cap("rin");
  c.sgr0 = Cap("sgr0"), c.rev = Cap("rev"), c.blink = Cap("blink"), c.smul = Cap("smul");
  c.setaf = Cap("setaf"), c.setab = Cap("setab"), c.civis = Cap("civis"), c.cnorm = Cap("cnorm");
  // Attributes are combined into one sequence where the terminal takes them
  // as ECMA-48 parameters, as its own strings show.
  c.ansi_sgr =
      c.rev == "\x1b[7m" && (c.colors == 0 || (ExpandCap(c.setaf, 1) == "\x1b[31m" && ExpandCap(c.setab, 0) == "\x1b[40m"));
  if (c.colors >= 16 && c.ansi_sgr) c.ansi_sgr = ExpandCap(c.setaf, 9) == "\x1b[91m";
  return c;
}

void Send(const std::string& bytes) {
  if (!bytes.empty()) WriteRaw(S().out_fd, bytes);
}

constexpr char kMarginsOn[] = "\x1b[?69h";
constexpr char kMarginsOff[] = "\x1b[?69l";

}  // namespace

bool ScreenOpen(int in_fd, int out_fd, std::string* error) {
  (void)in_fd;  // one terminal: its modes are set through the output
  State& s = S();
  const char* term = std::getenv("TERM");
  if (!term || !*term) {
    *error = "TERM is not set";
    return false;
  }
  int err = 0;
  if (setupterm(term, out_fd, &err) != 0) {
    *error = std::string("unknown terminal type '") + term + "'";
    return false;
  }
  // A terminal that cannot place the cursor (dumb, a printing terminal)
  // would show a blank screen while the program runs on: it is as unusable
  // as an unknown one.
  if (Cap("cup")[0] == 0) {
    del_curterm(cur_term);
    *error = std::string("unknown terminal type '") + term + "'";
    return false;
  }
  s.out_fd = out_fd;
  s.open = true;
  EnterProgramModes(out_fd);
  s.writer = CellWriter(Describe());
  s.restore = std::string(Cap("rmkx")) + Cap("sgr0") + Cap("cnorm") + Cap("rmcup");
  // Application keypad mode: the keypad keys then send their own sequences.
  Send(TakeOverBytes(s.writer.caps()) + Cap("smkx"));
  s.cursor_shown = false;
  s.too_small = false;
  return true;
}

void ScreenClose() {
  State& s = S();
  if (!s.open) return;
  std::string bytes;
  if (s.writer.caps().margins) bytes += kMarginsOff;  // CSI s saves the cursor again for whoever comes next
  // The cursor on the bottom row, as a terminal without an alternate screen
  // then goes on below what was drawn; the row is emptied (in the plain
  // colours), so that what comes next there (the banner) stands alone
  // instead of over the function-key labels.
  bytes += std::string(Cap("cnorm")) + Cap("rmkx") + ExpandCap(Cap("cup"), s.writer.caps().rows - 1, 0) + Cap("sgr0") +
           Cap("el") + Cap("rmcup");
  Send(bytes);
  del_curterm(cur_term);
  s.open = false;
  s.cells.clear();
  s.too_small_bytes.clear();
  s.writer.Invalidate();
}

bool ScreenIsOpen() { return S().open; }

void ScreenResize(int rows, int cols) {
  State& s = S();
  if (!s.open) return;
  s.writer.caps().rows = rows;
  s.writer.caps().cols = cols;
  ScreenInvalidate();
}

void ScreenResume() {
  State& s = S();
  if (!s.open) return;
  // In again as after a stop: the program's modes, the alternate screen, the
  // keypad mode and the margins, the cursor as it was.
  EnterProgramModes(s.out_fd);
  std::string bytes = TakeOverBytes(s.writer.caps()) + Cap("smkx");
  if (s.writer.caps().margins) bytes += kMarginsOn;
  Send(bytes);
  s.writer.LoseState();
  s.writer.Invalidate();
}

void ScreenInvalidate() { S().writer.Invalidate(); }

bool ScreenUseMargins() {
  State& s = S();
  if (!s.open || Cap("csr")[0] == 0) return false;
  s.writer.caps().margins = true;
  Send(kMarginsOn);
  s.restore = kMarginsOff + s.restore;
  return true;
}

void ScreenDrawCells(const TermCell* cells, int rows, const bool* changed) {
  State& s = S();
  if (!s.open) return;
  if (s.too_small) {  // the message is on the screen instead
    s.too_small = false;
    s.too_small_bytes.clear();
    s.writer.LoseState();
    s.writer.Invalidate();
  }
  const size_t n = size_t(rows) * kColumns;
  if (!changed || s.cells.size() != n || s.rows != rows || rows > kMaxRenderRows) {
    s.cells.assign(cells, cells + n);
    s.all_changed = true;
  } else {
    for (int y = 0; y < rows; ++y) {
      if (!changed[y]) continue;
      std::copy_n(cells + size_t(y) * kColumns, kColumns, s.cells.begin() + std::ptrdiff_t(y) * kColumns);
      s.changed[y] = true;
    }
  }
  s.rows = rows;
}

void ScreenDrawTooSmall(int rows, int cols, int need_rows, int need_cols) {
  State& s = S();
  if (!s.open) return;
  s.too_small = true;
  wchar_t need[80], english[80];
  swprintf(need, 80, L"%d x %d 以上にしてください", need_cols, need_rows);
  swprintf(english, 80, L"terminal too small: need %d x %d, now %d x %d", need_cols, need_rows, cols, rows);
  const wchar_t* message[] = {L"端末が小さすぎます", need, english};
  std::string bytes = std::string(Cap("sgr0")) + Cap("clear");
  int y = rows / 2 - 1;
  if (y < 0) y = 0;
  for (const wchar_t* line : message) {
    if (y >= rows) break;
    int w = TextWidth(line);
    if (w > cols) continue;  // a line that does not fit is left out
    bytes += ExpandCap(Cap("cup"), y++, (cols - w) / 2) + LocaleText(line);
  }
  s.too_small_bytes = bytes;
  ScreenInvalidate();
}

void ScreenSetCursor(bool shown, int x, int y) {
  State& s = S();
  s.cursor_shown = shown;
  s.cursor_x = x;
  s.cursor_y = y;
}

void ScreenBell() {
  if (!S().open) return;
  const char* ring = Cap("bel");
  Send(ring[0] ? ring : Cap("flash"));
}

void ScreenUpdate() {
  State& s = S();
  if (!s.open) return;
  if (s.too_small) {
    Send(s.too_small_bytes);
    s.too_small_bytes.clear();
    return;
  }
  if (s.cells.empty()) return;
  Send(s.writer.Update(s.cells.data(), s.rows, s.cursor_shown, s.cursor_x, s.cursor_y,
                       s.all_changed ? nullptr : s.changed));
  std::fill(std::begin(s.changed), std::end(s.changed), false);
  s.all_changed = false;
}

std::string ScreenRestoreBytes() { return S().restore; }

}  // namespace platform
