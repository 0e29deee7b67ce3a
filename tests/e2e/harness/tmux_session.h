// End-to-end harness: a command running in a real terminal (tmux), driven
// with keys and read back as screen text.
//
//   auto s = e2e::TmuxSession::Start({ZOL_PROGRAM_DIR "/ZOL.EXE"});
//   s->WaitFor("ZOLIX");
//   s->SendKeys({"F3", "S-F3", "C-r", "M-a", "Escape"});   // tmux key names
//   s->SendText("readme.txt");                             // literal text
//   s->SendBytes("\x1b[1;2R");                             // raw bytes
//   std::string screen = s->WaitQuiet();                   // lines joined by '\n'
//
// Link zol_e2e_harness (tests/e2e/CMakeLists.txt) to use it. Every session
// has its own tmux server (its own socket in a temporary directory), so
// tests may run in parallel. The command runs with
// TERM=xterm-256color and a UTF-8 locale (C.UTF-8) at 80 x 25 unless told
// otherwise; the pane stays after the command ends, so its last screen and
// exit status can still be read.
#pragma once
#include <memory>
#include <string>
#include <vector>

namespace e2e {

struct SessionOptions {
  int columns = 80;
  int rows = 25;
  std::vector<std::string> env;  // extra "NAME=value" for the command
  std::string cwd;               // working directory; empty: the test's
};

class TmuxSession {
 public:
  // Null (with the reason on standard error) when tmux cannot start it.
  static std::unique_ptr<TmuxSession> Start(const std::vector<std::string>& argv,
                                            const SessionOptions& options = {});
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // Keys by tmux name: "Enter", "Escape", "F3", "S-F3", "C-r", "M-a", "Up",
  // "PPage", "NPage", "Home", "End", "KP*", "BSpace", "Tab", or a character.
  void SendKeys(const std::vector<std::string>& keys);
  void SendText(const std::string& utf8);
  void SendBytes(const std::string& bytes);

  // The screen now: one line per row, trailing blanks cut, joined by '\n'.
  // With colours: SGR sequences as tmux keeps them (capture-pane -e).
  std::string Capture(bool with_colours = false);
  // The screen once it has stayed the same for quiet_ms (or at the timeout).
  std::string WaitQuiet(int quiet_ms = 150, int timeout_ms = 10000);
  // Waits until the screen shows `text`; false at the timeout.
  bool WaitFor(const std::string& text, int timeout_ms = 10000);
  // Row `row` of a screen as Capture returns it ("" past the end).
  static std::string Line(const std::string& screen, int row);

  void Resize(int columns, int rows);
  // Whether the command has ended; its exit status (128 + signal when a
  // signal ended it).
  bool Ended(int* status = nullptr);
  // Waits for the command to end; false at the timeout.
  bool WaitEnded(int* status, int timeout_ms = 10000);

 private:
  TmuxSession() = default;
  // Runs tmux with these arguments on this session's server; its output.
  std::string Tmux(const std::vector<std::string>& args, int* exit_status = nullptr);

  std::string dir_;     // temporary directory: socket and configuration
  std::string socket_;
};

// A word quoted for /bin/sh; the output of a shell command line.
std::string ShellQuote(const std::string& s);
std::string CommandOutput(const std::string& shell_command);

// A command run to its end without a terminal, its output collected.
struct RunResult {
  int status = -1;  // exit status, or 128 + signal
  std::string out, err;
};
RunResult RunCommand(const std::vector<std::string>& argv, const std::vector<std::string>& env = {},
                     int timeout_ms = 20000);

}  // namespace e2e
