#include "launcher/terminal_mode.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace launcher {
namespace {

bool g_saved = false;
termios g_mode;

// The parts of a mode that a program can change.
bool SameMode(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
         std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 && cfgetispeed(&a) == cfgetispeed(&b) &&
         cfgetospeed(&a) == cfgetospeed(&b);
}

winsize Size() {
  winsize ws{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0) {
    ws.ws_row = 25;
    ws.ws_col = 80;
  }
  return ws;
}

}  // namespace

bool Interactive() { return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO); }

void SaveTerminalMode() {
  if (isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &g_mode) == 0) g_saved = true;
}

void RestoreTerminalMode() {
  if (!g_saved) return;
  // A program that ended well has put the mode back itself: one look then
  // instead of a drain and a set.
  termios now;
  if (tcgetattr(STDIN_FILENO, &now) == 0 && SameMode(now, g_mode)) return;
  tcsetattr(STDIN_FILENO, TCSADRAIN, &g_mode);
}


void ResetTerminalAfterCrash() {
  RestoreTerminalMode();
  // Pop the keyboard protocol, leave the alternate screen, show the cursor,
  // reset colours; terminals ignore what they do not know.
  if (isatty(STDOUT_FILENO)) WriteAll("\x1b[<u\x1b[?1049l\x1b[?25h\x1b[0m\r\n");
}

int TerminalRows() { return Size().ws_row; }
int TerminalColumns() { return Size().ws_col; }

std::string ReadOneKey() {
  termios old;
  if (tcgetattr(STDIN_FILENO, &old) != 0) return "";
  termios raw = old;
  raw.c_lflag &= ~tcflag_t(ICANON | ECHO | ISIG | IEXTEN);
  raw.c_iflag &= ~tcflag_t(IXON | ICRNL);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  std::string key;
  char buf[64];
  ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
  if (n > 0) {
    key.assign(buf, size_t(n));
    // The rest of an escape sequence follows at once: take it too, so that it
    // does not reach the next program as keys.
    pollfd p{STDIN_FILENO, POLLIN, 0};
    while (key[0] == '\x1b' && poll(&p, 1, 20) > 0) {
      n = read(STDIN_FILENO, buf, sizeof buf);
      if (n <= 0) break;
      key.append(buf, size_t(n));
    }
  }
  tcsetattr(STDIN_FILENO, TCSANOW, &old);
  return key;
}

void WaitForKey(const std::string& prompt) {
  if (!Interactive()) return;
  // A new line first, so that output without a final line break is kept.
  WriteAll("\r\n\x1b[" + std::to_string(TerminalRows()) + ";1H\x1b[2K" + prompt);
  ReadOneKey();
  WriteAll("\r\x1b[2K");
}

void Bell() {
  if (isatty(STDOUT_FILENO)) WriteAll("\a");
}

void WriteAll(const std::string& s) {
  size_t done = 0;
  while (done < s.size()) {
    ssize_t n = write(STDOUT_FILENO, s.data() + done, s.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += size_t(n);
  }
}

}  // namespace launcher
