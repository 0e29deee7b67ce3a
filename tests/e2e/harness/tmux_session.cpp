/*
 * Runs one command in a detached tmux server of its own and reads its screen back by polling. The
 * start functions turn their input into one quoted shell line, and StartWords puts the environment
 * in front of it and a trailer behind it that writes the exit status to a file. Later calls reach
 * the server through Tmux(), by the socket in dir_: keys go out with send-keys, screens come back
 * with capture-pane. The waits repeat a capture, or a look at the status file, until a deadline.
 * The destructor ends the processes and the server before it removes dir_, which holds the socket.
 */
#include "tmux_session.h"

#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "process_tree.h"

namespace e2e {
namespace {

using Clock = std::chrono::steady_clock;

const std::vector<std::string> kUtf8 = {"LANG=C.UTF-8", "LC_ALL=C.UTF-8"};

// The panes' first processes: those still running, and all of them (a dead
// pane's number lives on as the session of what it left behind).
void PanesOf(const std::string& list, std::vector<int>* running, std::vector<int>* all) {
  // Each line is "<dead> <pid>": "0 4121" and "1 4098" give running {4121} and all {4121, 4098}.
  // Empty output leaves both lists empty.
  std::istringstream in(list);
  int dead = 0, pid = 0;
  while (in >> dead >> pid) {
    // Process 1 is init, and everything descends from it, so it must never become the root of a
    // tree to be killed.
    if (pid <= 1) continue;
    all->push_back(pid);
    if (!dead) running->push_back(pid);
  }
}

// The "=" belongs to the prefix, so "ZOL_EMM_DIR2=x" does not name ZOL_EMM_DIR, while
// "ZOL_EMM_DIR=" with an empty value does.
bool Names(const std::vector<std::string>& env, const std::string& name) {
  for (const std::string& e : env)
    if (e.rfind(name + "=", 0) == 0) return true;
  return false;
}

// The session's own EMS and runtime directories in `dir`, for what `options`
// leaves to the defaults. False when one cannot be made.
bool AddPrivateState(const std::string& dir, const SessionOptions& options, std::vector<std::string>* env) {
  if (options.share_user_state) return true;
  std::error_code ec;
  if (!Names(options.env, "ZOL_EMM_DIR")) env->push_back("ZOL_EMM_DIR=" + dir + "/emm");
  if (!Names(options.env, "XDG_RUNTIME_DIR")) {
    // The error of this call is overwritten by the next one, but a directory that could not be
    // made also makes setting its permissions fail, so the one test below covers both. The mode
    // must be 0700, as a runtime directory belongs to its user alone.
    std::filesystem::create_directory(dir + "/run", ec);
    std::filesystem::permissions(dir + "/run", std::filesystem::perms::owner_all, ec);
    if (ec) return false;
    env->push_back("XDG_RUNTIME_DIR=" + dir + "/run");
  }
  return true;
}

}  // namespace

std::unique_ptr<TmuxSession> TmuxSession::Start(const std::vector<std::string>& argv,
                                                const SessionOptions& options) {
  std::string words;
  // Each word brings its own leading space, because StartWords appends the result straight after
  // the last assignment of `env`.
  for (const std::string& a : argv) words += " " + ShellQuote(a);
  return StartWords(words, options);
}

std::unique_ptr<TmuxSession> TmuxSession::StartShell(const std::string& command_line,
                                                     const SessionOptions& options) {
  // Quoted as one argument to an inner shell, an "exit 7" in the command line ends only that
  // shell; the outer one lives on to write the status.
  return StartWords(" /bin/sh -c " + ShellQuote(command_line), options);
}

// `words`: the command, quoted for the shell tmux runs it with.
std::unique_ptr<TmuxSession> TmuxSession::StartWords(const std::string& words, const SessionOptions& options) {
  // Owned from here on, so each early return below runs the destructor, which copes with an empty
  // socket_ or dir_.
  std::unique_ptr<TmuxSession> s(new TmuxSession);
  char tmpl[] = "/tmp/zol-e2e-XXXXXX";
  if (!mkdtemp(tmpl)) {
    std::perror("mkdtemp");
    return nullptr;
  }
  s->dir_ = tmpl;
  s->socket_ = s->dir_ + "/tmux.sock";
  std::string size = std::to_string(options.columns) + "x" + std::to_string(options.rows);
  // No message in a dead pane: the command's last screen stays as it was
  // (-q: a tmux without the option says nothing either).
  std::ofstream(s->dir_ + "/tmux.conf") << "set -g status off\n"
                                           "set -g remain-on-exit on\n"
                                           "set -gq remain-on-exit-format ''\n"
                                           "set -g history-limit 0\n"
                                           "set -g default-terminal xterm-256color\n"
                                           "set -g default-shell /bin/sh\n"
                                           "set -sg escape-time 0\n"
                                           "set -g default-size " << size << "\n";
  // Order matters to `env`: the -u names come first, then assignments from left to right, the last
  // one winning. The caller's entries stand last, so they can override TERM or the locale, and a
  // name both unset and given ends up set.
  std::string command = "env";
  for (const std::string& u : options.unset) command += " -u " + ShellQuote(u);
  command += " TERM=xterm-256color LANG=C.UTF-8 LC_ALL=C.UTF-8";
  std::string asan = LeakCheckOff(options.env);
  if (!asan.empty()) command += " " + ShellQuote(asan);
  std::vector<std::string> env = options.env;
  if (!AddPrivateState(s->dir_, options, &env)) {
    std::fprintf(stderr, "no runtime directory for the session\n");
    return nullptr;
  }
  for (const std::string& e : env) command += " " + ShellQuote(e);
  command += words;
  // The shell behind the command writes down how it ended (tmux itself does
  // not always know).
  std::string status_file = s->dir_ + "/status";
  // Written under another name and then renamed, the status file appears complete or not at all;
  // Ended() could otherwise meet it created but still empty.
  command += "; echo $? > " + ShellQuote(status_file + ".new") + " && mv " + ShellQuote(status_file + ".new") + " " +
             ShellQuote(status_file);
  std::vector<std::string> args = {"new-session", "-d", "-s", "zol", "-x", std::to_string(options.columns),
                                    "-y", std::to_string(options.rows)};
  if (!options.cwd.empty()) {
    args.push_back("-c");
    args.push_back(options.cwd);
  }
  args.push_back(command);
  int status = -1;
  s->Tmux(args, &status);
  if (status != 0) {
    std::fprintf(stderr, "tmux could not start the session\n");
    return nullptr;
  }
  return s;
}

// Asking for the version needs no server, so this leaves nothing to clean up.
bool TmuxSession::Available() { return Spawn({"tmux", "-V"}, ChildEnvironment({}, {}), 10000).status == 0; }

TmuxSession::~TmuxSession() {
  if (!socket_.empty()) {
    // Everything under the panes is found first: once a parent is killed its
    // children are re-parented and no longer lead back to the pane.
    std::vector<int> running, panes;
    PanesOf(Tmux({"list-panes", "-a", "-F", "#{pane_dead} #{pane_pid}"}), &running, &panes);
    ProcessId server;
    // The server's own number is asked for while it can still answer; after kill-server nobody
    // could tell it.
    bool have_server = FindProcess(std::atoi(Tmux({"display-message", "-p", "#{pid}"}).c_str()), &server);
    EndProcesses(ProcessTree(running, panes));
    Tmux({"kill-server"});
    if (have_server) EndProcesses({server});
  }
  std::error_code ec;
  if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
}

std::string TmuxSession::Tmux(const std::vector<std::string>& args, int* exit_status) {
  // The socket ties each call to this session's server. The configuration is read when the server
  // starts, that is by the first call, new-session.
  std::vector<std::string> argv = {"tmux", "-u", "-S", socket_, "-f", dir_ + "/tmux.conf"};
  argv.insert(argv.end(), args.begin(), args.end());
  // TMUX and TMUX_PANE are set when the tests themselves run inside tmux, and would point at that
  // outer session.
  RunResult r = Spawn(argv, ChildEnvironment(kUtf8, {"TMUX", "TMUX_PANE"}), 10000);
  if (exit_status) *exit_status = r.status;
  return r.out;
}

void TmuxSession::SendKeys(const std::vector<std::string>& keys) {
  std::vector<std::string> args = {"send-keys", "-t", "zol"};
  args.insert(args.end(), keys.begin(), keys.end());
  Tmux(args);
}

// With -l tmux looks up no key names: "Enter" is typed as five letters.
void TmuxSession::SendText(const std::string& utf8) { Tmux({"send-keys", "-t", "zol", "-l", utf8}); }

void TmuxSession::SendBytes(const std::string& bytes) {
  std::vector<std::string> args = {"send-keys", "-t", "zol", "-H"};
  // Unsigned, or a byte such as 0xe3 would be sign-extended and print as "ffffffe3". "\x1b[1;2R"
  // is sent as 1b 5b 31 3b 32 52.
  for (unsigned char c : bytes) {
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02x", c);
    args.push_back(hex);
  }
  Tmux(args);
}

std::string TmuxSession::CaptureRaw(bool with_colours, bool keep_trailing_blanks) {
  std::vector<std::string> args = {"capture-pane", "-p", "-t", "zol"};
  if (with_colours) args.push_back("-e");
  if (keep_trailing_blanks) args.push_back("-N");
  return Tmux(args);
}

std::string TmuxSession::Capture(bool with_colours, bool keep_trailing_blanks) {
  std::string out = CaptureRaw(with_colours, keep_trailing_blanks);
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

std::vector<std::string> TmuxSession::Rows() {
  std::string all = CaptureRaw(false, false);
  std::vector<std::string> rows;
  // Empty rows are kept, unlike in Capture(): "a\n\nb\n" gives "a", "" and "b", and the final
  // newline adds no row.
  for (size_t start = 0; start < all.size();) {
    size_t nl = all.find('\n', start);
    if (nl == std::string::npos) nl = all.size();
    rows.push_back(all.substr(start, nl - start));
    start = nl + 1;
  }
  return rows;
}

std::string TmuxSession::WaitQuiet(int quiet_ms, int timeout_ms) {
  auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  std::string last = Capture();
  // Any change restarts the quiet period. Captures here carry no colours, so a change of colour
  // alone does not count, and a return at the timeout looks the same as a quiet one.
  auto same_since = Clock::now();
  while (Clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
    std::string now = Capture();
    if (now != last) {
      last = now;
      same_since = Clock::now();
    } else if (Clock::now() - same_since >= std::chrono::milliseconds(quiet_ms)) {
      break;
    }
  }
  return last;
}

bool TmuxSession::WaitUntil(const std::function<bool(const std::string& screen)>& ready, int timeout_ms) {
  auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    // The screen is tested before the clock, so `ready` runs at least once even with a timeout of
    // 0, and once more after the last sleep.
    if (ready(Capture())) return true;
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
}

bool TmuxSession::WaitFor(const std::string& text, int timeout_ms) {
  return WaitUntil([&](const std::string& screen) { return screen.find(text) != std::string::npos; }, timeout_ms);
}

std::string TmuxSession::Line(const std::string& screen, int row) {
  size_t at = 0;
  // Steps over `row` newlines: in "a\nb" row 1 starts at offset 2 and gives "b", while row 2 finds
  // no further newline and gives "".
  for (int i = 0; i < row; ++i) {
    at = screen.find('\n', at);
    if (at == std::string::npos) return "";
    ++at;
  }
  size_t end = screen.find('\n', at);
  return screen.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

void TmuxSession::Resize(int columns, int rows) {
  Tmux({"resize-window", "-t", "zol", "-x", std::to_string(columns), "-y", std::to_string(rows)});
}

bool TmuxSession::Ended(int* status) {
  std::ifstream in(dir_ + "/status");
  int code = -1;
  // No file yet means the command still runs; *status is then left untouched.
  if (!(in >> code)) return false;
  if (status) *status = code;
  return true;
}

bool TmuxSession::WaitEnded(int* status, int timeout_ms) {
  auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!Ended(status)) {
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  return true;
}

}  // namespace e2e
