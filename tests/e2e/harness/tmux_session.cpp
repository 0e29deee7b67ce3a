#include "tmux_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

extern char** environ;

namespace e2e {
namespace {

using Clock = std::chrono::steady_clock;

int StatusOf(int wstatus) {
  if (WIFEXITED(wstatus)) return WEXITSTATUS(wstatus);
  if (WIFSIGNALED(wstatus)) return 128 + WTERMSIG(wstatus);
  return -1;
}

// The environment for a child: ours, with `set` replacing or adding entries
// and `unset` names removed.
std::vector<std::string> Environment(const std::vector<std::string>& set, const std::vector<std::string>& unset) {
  std::vector<std::string> env;
  auto name_of = [](const std::string& e) { return e.substr(0, e.find('=')); };
  for (char** e = environ; *e; ++e) {
    std::string entry = *e, name = name_of(entry);
    bool drop = false;
    for (const std::string& u : unset) drop |= name == u;
    for (const std::string& s : set) drop |= name == name_of(s);
    if (!drop) env.push_back(entry);
  }
  env.insert(env.end(), set.begin(), set.end());
  return env;
}

// Runs argv with env; stdout and stderr collected; stdin from /dev/null.
RunResult Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, int timeout_ms) {
  RunResult r;
  int out[2], err[2];
  if (pipe(out) != 0) return r;
  if (pipe(err) != 0) {
    close(out[0]);
    close(out[1]);
    return r;
  }
  std::vector<char*> args, envp;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    int devnull = open("/dev/null", O_RDONLY);
    dup2(devnull, 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    close(out[0]);
    close(err[0]);
    setpgid(0, 0);
    execvpe(args[0], args.data(), envp.data());
    std::perror(args[0]);
    _exit(127);
  }
  close(out[1]);
  close(err[1]);
  auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  bool open_out = true, open_err = true, exited = false;
  int wstatus = 0;
  // Until both pipes end, or the child has ended and nothing more is there
  // (a server it started may keep the pipes open).
  while (open_out || open_err) {
    if (!exited && waitpid(pid, &wstatus, WNOHANG) == pid) exited = true;
    if (!exited && Clock::now() >= deadline) {
      kill(-pid, SIGKILL);
      waitpid(pid, &wstatus, 0);
      exited = true;
    }
    struct pollfd p[2] = {{out[0], short(open_out ? POLLIN : 0), 0}, {err[0], short(open_err ? POLLIN : 0), 0}};
    int ready = poll(p, 2, exited ? 0 : 10);
    if (ready < 0 && errno != EINTR) break;
    if (ready == 0 && exited) break;
    char buf[4096];
    for (int i = 0; i < 2; ++i) {
      if (!(p[i].revents & (POLLIN | POLLHUP))) continue;
      ssize_t n = read(p[i].fd, buf, sizeof buf);
      if (n > 0) {
        (i == 0 ? r.out : r.err).append(buf, size_t(n));
      } else {
        (i == 0 ? open_out : open_err) = false;
      }
    }
  }
  close(out[0]);
  close(err[0]);
  if (!exited) waitpid(pid, &wstatus, 0);
  r.status = StatusOf(wstatus);
  return r;
}

const std::vector<std::string> kUtf8 = {"LANG=C.UTF-8", "LC_ALL=C.UTF-8"};

}  // namespace

std::string ShellQuote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

std::string CommandOutput(const std::string& shell_command) {
  std::string out;
  if (FILE* p = popen(shell_command.c_str(), "r")) {
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    pclose(p);
  }
  return out;
}

std::unique_ptr<TmuxSession> TmuxSession::Start(const std::vector<std::string>& argv,
                                                const SessionOptions& options) {
  std::unique_ptr<TmuxSession> s(new TmuxSession);
  char tmpl[] = "/tmp/zol-e2e-XXXXXX";
  if (!mkdtemp(tmpl)) {
    std::perror("mkdtemp");
    return nullptr;
  }
  s->dir_ = tmpl;
  s->socket_ = s->dir_ + "/tmux.sock";
  std::string size = std::to_string(options.columns) + "x" + std::to_string(options.rows);
  std::ofstream(s->dir_ + "/tmux.conf") << "set -g status off\n"
                                           "set -g remain-on-exit on\n"
                                           "set -g history-limit 0\n"
                                           "set -g default-terminal xterm-256color\n"
                                           "set -sg escape-time 0\n"
                                           "set -g default-size " << size << "\n";
  // The shell behind the command writes down how it ended (tmux itself does
  // not always know).
  std::string command = "env TERM=xterm-256color LANG=C.UTF-8 LC_ALL=C.UTF-8";
  for (const std::string& e : options.env) command += " " + ShellQuote(e);
  for (const std::string& a : argv) command += " " + ShellQuote(a);
  std::string status_file = s->dir_ + "/status";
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

TmuxSession::~TmuxSession() {
  Tmux({"kill-server"});
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

std::string TmuxSession::Tmux(const std::vector<std::string>& args, int* exit_status) {
  std::vector<std::string> argv = {"tmux", "-u", "-S", socket_, "-f", dir_ + "/tmux.conf"};
  argv.insert(argv.end(), args.begin(), args.end());
  RunResult r = Spawn(argv, Environment(kUtf8, {"TMUX", "TMUX_PANE"}), 10000);
  if (exit_status) *exit_status = r.status;
  return r.out;
}

void TmuxSession::SendKeys(const std::vector<std::string>& keys) {
  std::vector<std::string> args = {"send-keys", "-t", "zol"};
  args.insert(args.end(), keys.begin(), keys.end());
  Tmux(args);
}

void TmuxSession::SendText(const std::string& utf8) { Tmux({"send-keys", "-t", "zol", "-l", utf8}); }

void TmuxSession::SendBytes(const std::string& bytes) {
  std::vector<std::string> args = {"send-keys", "-t", "zol", "-H"};
  for (unsigned char c : bytes) {
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02x", c);
    args.push_back(hex);
  }
  Tmux(args);
}

std::string TmuxSession::Capture(bool with_colours) {
  std::vector<std::string> args = {"capture-pane", "-p", "-t", "zol"};
  if (with_colours) args.push_back("-e");
  std::string out = Tmux(args);
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

std::string TmuxSession::WaitQuiet(int quiet_ms, int timeout_ms) {
  auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  std::string last = Capture();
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

bool TmuxSession::WaitFor(const std::string& text, int timeout_ms) {
  auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    if (Capture().find(text) != std::string::npos) return true;
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
}

std::string TmuxSession::Line(const std::string& screen, int row) {
  size_t at = 0;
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

RunResult RunCommand(const std::vector<std::string>& argv, const std::vector<std::string>& env, int timeout_ms) {
  std::vector<std::string> set = kUtf8;
  set.insert(set.end(), env.begin(), env.end());
  return Spawn(argv, Environment(set, {}), timeout_ms);
}

}  // namespace e2e
