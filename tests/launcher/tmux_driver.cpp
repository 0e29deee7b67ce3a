/*
 * Runs a shell script in a detached tmux server and lets a test read its 80 by 25 screen, send
 * keys and poll for a condition. Every action is a short-lived tmux client started through
 * Capture, which returns its output. The socket name held by the object leads them all to the same
 * server, which lasts until the destructor kills it.
 */
#include "tmux_driver.h"

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <sstream>
#include <thread>

namespace launcher_test {
namespace {

std::string Capture(const std::vector<std::string>& argv, int* status) {
  int fds[2];
  if (pipe(fds) != 0) return "";
  pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], 1);
    close(fds[0]);
    close(fds[1]);
    std::vector<char*> a;
    for (const std::string& s : argv) a.push_back(const_cast<char*>(s.c_str()));
    a.push_back(nullptr);
    execvp(a[0], a.data());
    // Makes Available return false when tmux cannot be executed.
    _exit(127);
  }
  // While the parent held this end open, the read loop would not see end of file.
  close(fds[1]);
  std::string out;
  char buf[4096];
  ssize_t n;
  while ((n = read(fds[0], buf, sizeof buf)) > 0) out.append(buf, size_t(n));
  close(fds[0]);
  waitpid(pid, status, 0);
  return out;
}

}  // namespace

bool TmuxSession::Available() {
  int status = 0;
  Capture({"tmux", "-V"}, &status);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TmuxSession::TmuxSession(const std::string& script) {
  // Process id plus clock keeps sessions of parallel or successive tests on separate servers.
  socket_ = "zol-launcher-" + std::to_string(getpid()) + "-" +
            std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
  Tmux({"new-session", "-d", "-x", "80", "-y", "25", "-s", "t", "/bin/sh", "-c", script});
}

TmuxSession::~TmuxSession() { Tmux({"kill-server"}); }

std::string TmuxSession::Tmux(const std::vector<std::string>& args) const {
  // No user configuration is loaded, so key bindings and status line are tmux's defaults.
  std::vector<std::string> argv = {"tmux", "-u", "-f", "/dev/null", "-L", socket_};
  argv.insert(argv.end(), args.begin(), args.end());
  int status = 0;
  return Capture(argv, &status);
}

std::vector<std::string> TmuxSession::Screen() const {
  std::stringstream ss(Tmux({"capture-pane", "-p", "-t", "t"}));
  std::vector<std::string> rows;
  std::string line;
  while (std::getline(ss, line)) rows.push_back(line);
  // Short or empty captures are padded, so rows 0 to 24 can be indexed.
  rows.resize(25);
  return rows;
}

void TmuxSession::SendKeys(const std::string& keys) const { Tmux({"send-keys", "-t", "t", keys}); }

// Each try takes a fresh capture; false means the time ran out.
bool TmuxSession::WaitFor(const std::function<bool(const std::vector<std::string>&)>& ready, int timeout_ms) const {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (std::chrono::steady_clock::now() < deadline) {
    if (ready(Screen())) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

}  // namespace launcher_test
