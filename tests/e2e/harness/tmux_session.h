// End-to-end harness: a command running in a real terminal (tmux), driven
// with keys and read back as screen text.
//
//   auto s = e2e::TmuxSession::Start({ZOL_PROGRAM_DIR "/ZOL.EXE"});
//   s->WaitFor("ZOLIX");
//   s->SendKeys({"F3", "S-F3", "C-r", "M-a", "Escape"});   // tmux key names
//   s->SendText("readme.txt");                             // literal text
//   s->SendBytes("\x1b[1;2R");                             // raw bytes
//   std::string screen = s->WaitQuiet();                   // lines joined by '\n'
//   int status;
//   s->WaitEnded(&status);                                 // its exit status
//
// Link zol_e2e_harness (tests/e2e/CMakeLists.txt) to use it. Every session
// has its own tmux server (its own socket in a temporary directory), so
// tests may run in parallel, and its own EMS and runtime directory (see
// SessionOptions). The command runs with
// TERM=xterm-256color and a UTF-8 locale (C.UTF-8) at 80 x 25 unless told
// otherwise, with the leak check of sanitized programs off unless the
// options set ASAN_OPTIONS; the pane stays after the command ends, exactly
// as the command left it, so its last screen and exit status can still be
// read. When the session goes, so does every process started under it.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "run_command.h"

namespace e2e {

struct SessionOptions {
  int columns = 80;
  int rows = 25;
  std::vector<std::string> env;    // extra "NAME=value" for the command
  std::vector<std::string> unset;  // names taken out of the command's environment
  std::string cwd;                 // working directory; empty: the test's
  // Every session gets an EMS directory (ZOL_EMM_DIR) and a runtime
  // directory (XDG_RUNTIME_DIR) of its own, unless `env` names them or the
  // test means to meet the user's own sessions: one test's launchers then
  // never reclaim, reuse or name another's pages.
  bool share_user_state = false;
};

class TmuxSession {
 public:
  // Null (with the reason on standard error) when tmux cannot start it.
  static std::unique_ptr<TmuxSession> Start(const std::vector<std::string>& argv,
                                            const SessionOptions& options = {});
  // The same for a command line run by /bin/sh.
  static std::unique_ptr<TmuxSession> StartShell(const std::string& command_line,
                                                 const SessionOptions& options = {});
  // Whether tmux can be run at all (tests skip when it cannot).
  static bool Available();
  // Ends every process under the session's panes (TERM, then KILL), then
  // the server.
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // Keys by tmux name: "Enter", "Escape", "F3", "S-F3", "C-r", "M-a", "Up",
  // "PPage", "NPage", "Home", "End", "KP*", "BSpace", "Tab", or a character.
  void SendKeys(const std::vector<std::string>& keys);
  void SendText(const std::string& utf8);
  void SendBytes(const std::string& bytes);

  // The screen now: one line per row, trailing blanks cut (unless kept),
  // trailing empty rows dropped, joined by '\n'. With colours: SGR
  // sequences as tmux keeps them (capture-pane -e).
  std::string Capture(bool with_colours = false, bool keep_trailing_blanks = false);
  // The screen now as tmux gives it, one string per row of the pane.
  std::vector<std::string> Rows();
  // The screen once it has stayed the same for quiet_ms (or at the timeout).
  std::string WaitQuiet(int quiet_ms = 150, int timeout_ms = 10000);
  // Waits until the screen shows `text`; false at the timeout.
  bool WaitFor(const std::string& text, int timeout_ms = 10000);
  // Waits until `ready` holds for the screen (as Capture returns it); false
  // at the timeout.
  bool WaitUntil(const std::function<bool(const std::string& screen)>& ready, int timeout_ms = 10000);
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
  static std::unique_ptr<TmuxSession> StartWords(const std::string& words, const SessionOptions& options);
  // Runs tmux with these arguments on this session's server; its output.
  std::string Tmux(const std::vector<std::string>& args, int* exit_status = nullptr);
  std::string CaptureRaw(bool with_colours, bool keep_trailing_blanks);

  std::string dir_;     // temporary directory: socket and configuration
  std::string socket_;
};

}  // namespace e2e
