/*
 * Runs a program to its end with stdin from /dev/null and collects its output, its error output
 * and its status. RunCommand builds the environment from the locale, the leak check setting and
 * the caller's entries, passes it through ChildEnvironment and hands it to Spawn. Spawn forks,
 * then reads both pipes in turn while it watches for the child's end and the deadline. The quoting
 * and popen helpers stand apart from that path.
 */
#include "run_command.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

extern char** environ;

namespace e2e {
namespace {

using Clock = std::chrono::steady_clock;

// A child killed at the timeout by SIGKILL (9) reports 137, as a shell would.
int StatusOf(int wstatus) {
  if (WIFEXITED(wstatus)) return WEXITSTATUS(wstatus);
  if (WIFSIGNALED(wstatus)) return 128 + WTERMSIG(wstatus);
  return -1;
}

std::string NameOf(const std::string& entry) { return entry.substr(0, entry.find('=')); }

}  // namespace

// A single quote can't be escaped inside single quotes, so the word is closed, \' added and the
// word reopened: it's becomes 'it'\''s'.
std::string ShellQuote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Only stdout is returned, and the exit status is dropped. If popen fails the result is empty.
std::string CommandOutput(const std::string& shell_command) {
  std::string out;
  if (FILE* p = popen(shell_command.c_str(), "r")) {
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    pclose(p);
  }
  return out;
}

std::vector<std::string> ChildEnvironment(const std::vector<std::string>& set, const std::vector<std::string>& unset) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string entry = *e, name = NameOf(entry);
    bool drop = false;
    for (const std::string& u : unset) drop |= name == u;
    // Inherited entries are dropped by name first, so that a replaced variable does not appear
    // twice.
    for (const std::string& s : set) drop |= name == NameOf(s);
    if (!drop) env.push_back(entry);
  }
  env.insert(env.end(), set.begin(), set.end());
  return env;
}

std::string LeakCheckOff(const std::vector<std::string>& env) {
  for (const std::string& e : env)
    if (NameOf(e) == "ASAN_OPTIONS") return "";
  const char* ours = getenv("ASAN_OPTIONS");
  std::string options = ours && *ours ? std::string(ours) + ":" : "";
  // The last word on an option wins, so ours may say what it likes before.
  return "ASAN_OPTIONS=" + options + "detect_leaks=0";
}

RunResult Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, int timeout_ms) {
  RunResult r;
  int out[2], err[2];
  if (pipe(out) != 0) return r;
  if (pipe(err) != 0) {
    close(out[0]);
    close(out[1]);
    return r;
  }
  // The pointers borrow from argv and env, which outlive the exec. They are gathered before the
  // fork, so the child has nothing to allocate.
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
    // A process group of its own lets kill(-pid) at the timeout reach the programs the child has
    // started too.
    setpgid(0, 0);
    execvpe(args[0], args.data(), envp.data());
    std::perror(args[0]);
    // Reached only if exec failed; perror's message ends up in r.err. _exit avoids flushing stdio
    // buffers copied from the parent.
    _exit(127);
  }
  // With its own write ends open the parent would never see the pipes end.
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
    // The short wait brings the loop back to the exit and deadline checks. After the exit only
    // what is already in the pipes is drained.
    int ready = poll(p, 2, exited ? 0 : 10);
    if (ready < 0 && errno != EINTR) break;
    if (ready == 0 && exited) break;
    char buf[4096];
    for (int i = 0; i < 2; ++i) {
      // A hangup without data is read as well: the read returns 0, and that marks the pipe as
      // ended.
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
  // The child may close both streams before it ends; its status is still to be collected.
  if (!exited) waitpid(pid, &wstatus, 0);
  r.status = StatusOf(wstatus);
  return r;
}

RunResult RunCommand(const std::vector<std::string>& argv, const std::vector<std::string>& env, int timeout_ms) {
  std::vector<std::string> set = {"LANG=C.UTF-8", "LC_ALL=C.UTF-8"};
  std::string asan = LeakCheckOff(env);
  if (!asan.empty()) set.push_back(asan);
  set.insert(set.end(), env.begin(), env.end());
  return Spawn(argv, ChildEnvironment(set, {}), timeout_ms);
}

}  // namespace e2e
