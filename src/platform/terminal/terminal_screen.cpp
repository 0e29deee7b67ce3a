#include "platform/terminal/terminal_screen.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <vector>

#define NCURSES_WIDECHAR 1
#include <ncursesw/curses.h>
#include <ncursesw/term.h>

#include "platform/terminal/cell_writer.h"

namespace platform {
namespace {

constexpr int kColumns = 80;

struct State {
  SCREEN* screen = nullptr;
  FILE* out = nullptr;
  FILE* in = nullptr;
  int out_fd = -1;
  // The cells are written by our own writer; curses sets the terminal up,
  // describes it and draws only the message of a terminal too small.
  CellWriter writer{TermCaps{}};
  std::vector<TermCell> cells;
  int rows = 0;
  bool cursor_shown = false;
  int cursor_x = 0, cursor_y = 0;
  bool too_small = false;
  bool colors = false;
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

void InitColors() {
  S().colors = false;
  if (!has_colors() || start_color() == ERR || COLOR_PAIRS < 9) return;
  // Pair 0 as the terminal's own colours: returning to it after an update
  // then costs no colour sequences.
  use_default_colors();
  // The machine's colour numbers (GRB bits) in curses terms.
  static constexpr short kCurses[8] = {COLOR_BLACK, COLOR_BLUE,  COLOR_RED,    COLOR_MAGENTA,
                                       COLOR_GREEN, COLOR_CYAN,  COLOR_YELLOW, COLOR_WHITE};
  for (int c = 0; c < 8; ++c) {
    short fg = kCurses[c];
    if (COLORS >= 16 && c != 0) fg = short(fg + 8);
    init_pair(short(c + 1), fg, COLOR_BLACK);
  }
  S().colors = true;
  // What lies outside the 80 columns is black too.
  wbkgdset(stdscr, COLOR_PAIR(8) | ' ');
}

void WriteRaw(int fd, const char* p) {
  size_t n = std::strlen(p);
  while (n > 0) {
    ssize_t w = write(fd, p, n);
    if (w <= 0) return;
    p += w;
    n -= size_t(w);
  }
}

int TextWidth(const wchar_t* s) {
  int w = wcswidth(s, wcslen(s));
  return w < 0 ? int(wcslen(s)) : w;
}

// Ends curses on the screen and lets its streams go.
void FreeScreen() {
  State& s = S();
  endwin();
  delscreen(s.screen);
  s.screen = nullptr;
  fclose(s.out);
  fclose(s.in);
  s.out = s.in = nullptr;
  s.cells.clear();
  s.writer.Invalidate();
}

int Flag(const char* name) { return tigetflag(const_cast<char*>(name)) > 0; }

// What the writer may use on this terminal.
TermCaps Describe() {
  TermCaps c;
  c.rows = LINES;
  c.cols = COLS;
  c.colors = !S().colors ? 0 : COLORS >= 16 ? 16 : 8;
  c.bce = Flag("bce");
  c.last_cell_scrolls = Flag("am") && !Flag("xenl");
  c.cup = Cap("cup"), c.home = Cap("home"), c.hpa = Cap("hpa"), c.vpa = Cap("vpa"), c.cuf = Cap("cuf"), c.cr = Cap("cr");
  c.ech = Cap("ech"), c.el = Cap("el"), c.clear = Cap("clear"), c.csr = Cap("csr");
  c.indn = Cap("indn"), c.rin = Cap("rin");
  c.sgr0 = Cap("sgr0"), c.rev = Cap("rev"), c.blink = Cap("blink"), c.smul = Cap("smul");
  c.setaf = Cap("setaf"), c.setab = Cap("setab"), c.civis = Cap("civis"), c.cnorm = Cap("cnorm");
  // Attributes are combined into one sequence where the terminal takes them
  // as ECMA-48 parameters, as its own strings show.
  auto expand = [](const std::string& cap, int n) {
    char* e = cap.empty() ? nullptr : tiparm(cap.c_str(), n);
    return std::string(e ? e : "");
  };
  c.ansi_sgr = c.rev == "\x1b[7m" && (c.colors == 0 || (expand(c.setaf, 1) == "\x1b[31m" && expand(c.setab, 0) == "\x1b[40m"));
  if (c.colors >= 16 && c.ansi_sgr) c.ansi_sgr = expand(c.setaf, 9) == "\x1b[91m";
  return c;
}

// Bytes of ours go behind whatever curses still holds.
void Send(const std::string& bytes) {
  State& s = S();
  if (bytes.empty()) return;
  std::fflush(s.out);
  WriteRaw(s.out_fd, bytes.c_str());
}

constexpr char kMarginsOn[] = "\x1b[?69h";
constexpr char kMarginsOff[] = "\x1b[?69l";

}  // namespace

bool ScreenOpen(int in_fd, int out_fd, std::string* error) {
  State& s = S();
  const char* term = std::getenv("TERM");
  if (!term || !*term) {
    *error = "TERM is not set";
    return false;
  }
  int ofd = dup(out_fd);
  int ifd = dup(in_fd);
  s.out = ofd >= 0 ? fdopen(ofd, "w") : nullptr;
  s.in = ifd >= 0 ? fdopen(ifd, "r") : nullptr;
  if (!s.out || !s.in) {
    if (s.out) fclose(s.out); else if (ofd >= 0) close(ofd);
    if (s.in) fclose(s.in); else if (ifd >= 0) close(ifd);
    s.out = s.in = nullptr;
    *error = "cannot use the terminal";
    return false;
  }
  use_tioctl(TRUE);  // the size from the terminal itself, not from LINES/COLUMNS
  s.screen = newterm(term, s.out, s.in);
  if (!s.screen) {
    fclose(s.out);
    fclose(s.in);
    s.out = s.in = nullptr;
    *error = std::string("unknown terminal type '") + term + "'";
    return false;
  }
  set_term(s.screen);
  // A terminal that cannot place the cursor (dumb, a printing terminal)
  // would show a blank screen while the program runs on: it is as unusable
  // as an unknown one.
  if (Cap("cup")[0] == 0) {
    FreeScreen();
    *error = std::string("unknown terminal type '") + term + "'";
    return false;
  }
  // Until curses has once come back from an endwin it sends its output at
  // every cursor move (a write per row of a frame): ended and resumed at
  // once, it keeps a frame to a few writes. Before the colours are set up,
  // the resumption leaves the terminal's palette alone.
  endwin();
  refresh();
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, FALSE);  // the bytes are decoded by us, not by curses
  meta(stdscr, TRUE);
  scrollok(stdscr, FALSE);
  leaveok(stdscr, TRUE);
  curs_set(0);
  s.cursor_shown = false;
  InitColors();
  s.restore = std::string(Cap("rmkx")) + Cap("sgr0") + Cap("cnorm") + Cap("rmcup");
  erase();
  refresh();
  // Application keypad mode: the keypad keys then send their own sequences.
  // Written straight to the terminal, behind what curses has sent.
  WriteRaw(out_fd, Cap("smkx"));
  s.out_fd = out_fd;
  s.writer = CellWriter(Describe());
  s.too_small = false;
  return true;
}

void ScreenClose() {
  State& s = S();
  if (!s.screen) return;
  if (s.writer.caps().margins) Send(kMarginsOff);  // CSI s saves the cursor again for whoever comes next
  curs_set(1);
  refresh();
  WriteRaw(s.out_fd, Cap("rmkx"));
  FreeScreen();
}

bool ScreenIsOpen() { return S().screen != nullptr; }

void ScreenResize(int rows, int cols) {
  State& s = S();
  if (!s.screen) return;
  resize_term(rows, cols);
  clearok(curscr, TRUE);
  erase();
  s.writer.caps().rows = LINES;
  s.writer.caps().cols = COLS;
  ScreenInvalidate();
}

void ScreenResume() {
  State& s = S();
  if (!s.screen) return;
  // Out, then in again as curses comes back from a stop of its own: the
  // program's modes, the alternate screen, the cursor as it was.
  endwin();
  clearok(curscr, TRUE);
  refresh();
  WriteRaw(s.out_fd, Cap("smkx"));
  if (s.writer.caps().margins) WriteRaw(s.out_fd, kMarginsOn);
  s.writer.LoseState();
  s.writer.Invalidate();
}

void ScreenInvalidate() {
  State& s = S();
  s.writer.Invalidate();
  if (s.screen) clearok(curscr, TRUE);  // curses repaints all, not only what it thinks changed
}

bool ScreenUseMargins() {
  State& s = S();
  if (!s.screen || Cap("csr")[0] == 0) return false;
  s.writer.caps().margins = true;
  Send(kMarginsOn);
  s.restore = kMarginsOff + s.restore;
  return true;
}

void ScreenDrawCells(const TermCell* cells, int rows) {
  State& s = S();
  if (!s.screen) return;
  if (s.too_small) {  // curses drew over everything
    s.too_small = false;
    s.writer.LoseState();
    s.writer.Invalidate();
  }
  s.cells.assign(cells, cells + size_t(rows) * kColumns);
  s.rows = rows;
}

void ScreenDrawTooSmall(int rows, int cols, int need_rows, int need_cols) {
  if (!S().screen) return;
  S().too_small = true;
  erase();
  wchar_t need[80], english[80];
  swprintf(need, 80, L"%d x %d 以上にしてください", need_cols, need_rows);
  swprintf(english, 80, L"terminal too small: need %d x %d, now %d x %d", need_cols, need_rows, cols, rows);
  const wchar_t* message[] = {L"端末が小さすぎます", need, english};
  int y = rows / 2 - 1;
  if (y < 0) y = 0;
  for (const wchar_t* line : message) {
    if (y >= rows) break;
    int w = TextWidth(line);
    if (w > cols) continue;  // a line that does not fit is left out
    mvaddwstr(y++, (cols - w) / 2, line);
  }
  ScreenInvalidate();
}

void ScreenSetCursor(bool shown, int x, int y) {
  State& s = S();
  s.cursor_shown = shown;
  s.cursor_x = x;
  s.cursor_y = y;
}

void ScreenBell() {
  if (S().screen) beep();
}

void ScreenUpdate() {
  State& s = S();
  if (!s.screen) return;
  if (s.too_small) {
    wnoutrefresh(stdscr);
    doupdate();
    return;
  }
  if (s.cells.empty()) return;
  Send(s.writer.Update(s.cells.data(), s.rows, s.cursor_shown, s.cursor_x, s.cursor_y));
}

std::string ScreenRestoreBytes() { return S().restore; }

}  // namespace platform
