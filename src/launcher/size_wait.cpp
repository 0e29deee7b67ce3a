/*
 * Holds the launcher back until the terminal is large enough or ESC is pressed.
 * WaitForTerminalSize turns off line input and echo, then measures, redraws the message when the
 * size has changed and waits briefly for a key. Both ways out of the loop restore the saved
 * settings and clear the screen.
 */
#include "launcher/size_wait.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "launcher/terminal_mode.h"

namespace launcher {
namespace {

bool LargeEnough() { return TerminalColumns() >= kNeededColumns && TerminalRows() >= kNeededRows; }

void ShowMessage() {
  const std::string now = std::to_string(TerminalColumns()) + " x " + std::to_string(TerminalRows());
  WriteAll("\x1b[2J\x1b[H端末が小さすぎます (80 x 20 以上が必要、今は " + now +
           ")\r\nterminal too small: need 80 x 20, have " + now + "\r\nESC: 終了\r\n");
}

// A lone ESC within the wait; the bytes of other keys are dropped.
bool EscPressed(int timeout_ms) {
  pollfd p{STDIN_FILENO, POLLIN, 0};
  if (poll(&p, 1, timeout_ms) <= 0 || !(p.revents & POLLIN)) return false;
  char buf[32];
  const ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
  // Keys such as the arrows send ESC with more bytes after it, so they normally give n above 1 and
  // do not count.
  return n == 1 && buf[0] == '\x1b';
}

}  // namespace

bool WaitForTerminalSize() {
  const char* drawing = std::getenv("ZOL_TERMINAL");
  if (!Interactive() || (drawing && std::strcmp(drawing, "none") == 0) || LargeEnough()) return true;
  termios old;
  // Without the old settings nothing could be restored later, so the wait is skipped.
  if (tcgetattr(STDIN_FILENO, &old) != 0) return true;
  termios raw = old;
  raw.c_lflag &= ~tcflag_t(ICANON | ECHO | IEXTEN);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  WriteAll("\x1b[?25l");
  std::string shown;
  bool large = false;
  for (;;) {
    if ((large = LargeEnough())) break;
    const std::string size = std::to_string(TerminalColumns()) + "x" + std::to_string(TerminalRows());
    if (size != shown) {
      ShowMessage();
      shown = size;
    }
    // The timeout also paces the loop: the size is measured again after at most about 200 ms.
    if (EscPressed(200)) break;
  }
  tcsetattr(STDIN_FILENO, TCSANOW, &old);
  WriteAll("\x1b[2J\x1b[H\x1b[?25h");
  return large;
}

}  // namespace launcher
