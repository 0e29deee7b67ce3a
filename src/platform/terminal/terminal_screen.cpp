#include "platform/terminal/terminal_screen.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <vector>

#define NCURSES_WIDECHAR 1
#include <ncursesw/curses.h>

namespace platform {
namespace {

constexpr int kColumns = 80;

struct State {
  SCREEN* screen = nullptr;
  FILE* out = nullptr;
  FILE* in = nullptr;
  int out_fd = -1;
  std::vector<TermCell> shadow;
  bool valid = false;
  bool colors = false;
  bool cursor_shown = false;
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

void Put(int y, int x, const TermCell& c) {
  wchar_t w[2] = {wchar_t(c.ch), 0};
  attr_t a = A_NORMAL;
  if (c.effects & kEffectBlink) a |= A_BLINK;
  if (c.effects & kEffectReverse) a |= A_REVERSE;
  if (c.effects & kEffectUnderline) a |= A_UNDERLINE;
  cchar_t cc;
  setcchar(&cc, w, a, S().colors ? short(c.color + 1) : 0, nullptr);
  mvadd_wch(y, x, &cc);  // ERR in the last cell of the screen, drawn all the same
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
  s.shadow.clear();
  s.valid = false;
}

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
  s.valid = false;
  erase();
  refresh();
  // Application keypad mode: the keypad keys then send their own sequences.
  // Written straight to the terminal, behind what curses has sent.
  WriteRaw(out_fd, Cap("smkx"));
  s.out_fd = out_fd;
  return true;
}

void ScreenClose() {
  State& s = S();
  if (!s.screen) return;
  curs_set(1);
  refresh();
  WriteRaw(s.out_fd, Cap("rmkx"));
  FreeScreen();
}

bool ScreenIsOpen() { return S().screen != nullptr; }

void ScreenResize(int rows, int cols) {
  if (!S().screen) return;
  resize_term(rows, cols);
  clearok(curscr, TRUE);
  erase();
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
  s.valid = false;
}

void ScreenInvalidate() {
  S().valid = false;
  if (S().screen) clearok(curscr, TRUE);  // curses repaints all, not only what it thinks changed
}

void ScreenDrawCells(const TermCell* cells, int rows) {
  State& s = S();
  if (!s.screen) return;
  if (rows > LINES) rows = LINES;
  int cols = COLS < kColumns ? COLS : kColumns;
  size_t n = size_t(rows) * kColumns;
  if (s.shadow.size() != n) {
    s.shadow.assign(n, TermCell{});
    s.valid = false;
  }
  for (int y = 0; y < rows; ++y) {
    const TermCell* row = cells + y * kColumns;
    TermCell* old = s.shadow.data() + y * kColumns;
    bool dirty[kColumns];
    for (int x = 0; x < kColumns; ++x) dirty[x] = !s.valid || !(row[x] == old[x]);
    // A covered cell that changed means its wide glyph must be written again.
    for (int x = 1; x < kColumns; ++x) {
      if (row[x].width == 0 && dirty[x]) dirty[x - 1] = true;
    }
    for (int x = 0; x < cols; ++x) {
      if (!dirty[x] || row[x].width == 0) continue;
      if (row[x].width == 2 && x + 1 >= cols) {
        Put(y, x, TermCell{U' ', 1, row[x].color, row[x].effects});
      } else {
        Put(y, x, row[x]);
      }
    }
    for (int x = 0; x < kColumns; ++x) old[x] = row[x];
  }
  s.valid = true;
}

void ScreenDrawTooSmall(int rows, int cols, int need_rows, int need_cols) {
  if (!S().screen) return;
  erase();
  wchar_t need[80], english[80];
  swprintf(need, 80, L"%d x %d 以上にしてください", need_cols, need_rows);
  swprintf(english, 80, L"terminal too small: need %d x %d, now %d x %d", need_cols, need_rows, cols, rows);
  const wchar_t* lines[] = {L"端末が小さすぎます", need, english};
  int y = rows / 2 - 1;
  if (y < 0) y = 0;
  for (const wchar_t* line : lines) {
    if (y >= rows) break;
    int w = TextWidth(line);
    if (w > cols) continue;  // a line that does not fit is left out
    mvaddwstr(y++, (cols - w) / 2, line);
  }
  ScreenInvalidate();
}

void ScreenSetCursor(bool shown, int x, int y) {
  State& s = S();
  if (!s.screen) return;
  if (shown && (x < 0 || y < 0 || x >= COLS || y >= LINES)) shown = false;
  if (shown != s.cursor_shown) {
    curs_set(shown ? 1 : 0);
    leaveok(stdscr, shown ? FALSE : TRUE);
    s.cursor_shown = shown;
  }
  if (shown) move(y, x);
}

void ScreenBell() {
  if (S().screen) beep();
}

void ScreenUpdate() {
  if (!S().screen) return;
  wnoutrefresh(stdscr);
  doupdate();
}

std::string ScreenRestoreBytes() { return S().restore; }

}  // namespace platform
