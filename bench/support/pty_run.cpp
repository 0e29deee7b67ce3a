#include "pty_run.h"

#include "exec_args.h"
#include "pty_master.h"

#include <errno.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

namespace zolbench {
namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

int StatusOf(int wstatus) {
  if (WIFEXITED(wstatus)) return WEXITSTATUS(wstatus);
  if (WIFSIGNALED(wstatus)) return 128 + WTERMSIG(wstatus);
  return -1;
}

// Waits for the frame; fills the timings of `r`. False at the time-out or
// when the program ends first.
bool AwaitFrame(Master& m, const RunPlan& plan, Clock::time_point t0, RunResult* r) {
  const auto deadline = t0 + std::chrono::milliseconds(plan.timeout_ms);
  Clock::time_point last{};
  bool shown = false;
  for (;;) {
    auto now = Clock::now();
    if (now >= deadline) {
      r->error = "no complete frame within " + std::to_string(plan.timeout_ms) + " ms";
      return false;
    }
    int wait = int(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count()) + 1;
    if (shown) {
      auto quiet_end = last + std::chrono::milliseconds(plan.quiet_ms);
      if (now >= quiet_end) {
        r->frame_ms = Ms(t0, last);
        return true;
      }
      wait = int(std::chrono::duration_cast<std::chrono::microseconds>(quiet_end - now).count() / 1000) + 1;
    }
    bool got = false;
    if (!m.Read(wait, &got)) {
      r->error = "the program ended before a complete frame";
      return false;
    }
    if (!got) continue;
    last = m.last_read();
    if (r->first_byte_ms < 0) r->first_byte_ms = Ms(t0, last);
    if (!shown && plan.complete(m.screen())) {
      shown = true;
      r->shown_ms = Ms(t0, last);
    }
  }
}

// Sends `keys` and waits for the output they cause to end: the time from the
// sending to the last byte before `quiet_ms` of quiet (0 when nothing came).
double TimeKey(Master& m, const std::string& keys, int quiet_ms) {
  const auto t0 = Clock::now();
  m.Send(keys);
  Clock::time_point last = t0;
  for (;;) {
    const auto quiet_end = last + std::chrono::milliseconds(quiet_ms);
    const auto now = Clock::now();
    if (now >= quiet_end) break;
    bool got = false;
    if (!m.Read(int(std::chrono::duration_cast<std::chrono::milliseconds>(quiet_end - now).count()) + 1, &got)) break;
    if (got) last = m.last_read();
  }
  return Ms(t0, last);
}

// Waits up to `ms` for the process to end, reading its output meanwhile; the
// end is seen the moment it comes (a process descriptor), not at a poll.
bool AwaitExit(Master& m, pid_t pid, int ms, int* wstatus) {
  const int pidfd = int(syscall(SYS_pidfd_open, pid, 0));
  const auto until = Clock::now() + std::chrono::milliseconds(ms);
  bool open = true;
  while (Clock::now() < until) {
    if (pidfd >= 0) {
      struct pollfd p[2] = {{pidfd, POLLIN, 0}, {m.fd(), POLLIN, 0}};
      const int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count()) + 1;
      if (poll(p, open ? 2 : 1, left) < 0 && errno != EINTR) break;
      if (open && (p[1].revents & (POLLIN | POLLHUP | POLLERR))) {
        bool got = false;
        open = m.Read(0, &got);
      }
    } else {
      bool got = false;
      if (!m.Read(1, &got)) usleep(1000);  // its side is closed: only the exit is left to see
    }
    if (waitpid(pid, wstatus, WNOHANG) == pid) {
      if (pidfd >= 0) close(pidfd);
      return true;
    }
  }
  if (pidfd >= 0) close(pidfd);
  return false;
}

}  // namespace

RunResult RunOnce(const RunPlan& plan) {
  RunResult r;
  std::vector<char*> argv = ExecPointers(plan.argv), envp = ExecPointers(plan.env);
  struct winsize ws = {};
  ws.ws_row = static_cast<unsigned short>(plan.rows);
  ws.ws_col = static_cast<unsigned short>(plan.cols);
  int fd = -1;
  const auto t0 = Clock::now();
  pid_t pid = forkpty(&fd, nullptr, nullptr, &ws);
  if (pid < 0) {
    r.error = std::string("forkpty: ") + std::strerror(errno);
    return r;
  }
  if (pid == 0) {
    if (chdir(plan.cwd.c_str()) != 0) _exit(126);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  Master m(fd, plan.rows, plan.cols, plan.answering);
  r.framed = AwaitFrame(m, plan, t0, &r);
  r.screen = m.screen().Text();

  int wstatus = 0;
  if (r.framed) {
    // A frame that was not complete after all shows as a later change.
    m.ReadFor(plan.settle_ms);
    r.changed_later = m.screen().Text() != r.screen;
    r.kitty_keys = m.answers().KittyKeys();
    if (plan.at_frame) plan.at_frame(int(pid));
    for (const std::string& k : plan.keys) {
      const size_t before = m.bytes();
      r.key_ms.push_back(TimeKey(m, k, plan.key_quiet_ms));
      r.key_bytes.push_back(m.bytes() - before);
      r.key_screens.push_back(m.screen().Text());
    }
    if (!plan.keys.empty()) r.screen = m.screen().Text();
    if (plan.probe) plan.probe(pid, m);
    Clock::time_point quit_sent = Clock::now();
    for (const QuitStep& step : plan.quit) {
      quit_sent = Clock::now();
      m.Send(r.kitty_keys && !step.kitty_keys.empty() ? step.kitty_keys : step.keys);
      if (!step.wait_for.empty()) m.ReadFor(1000, step.wait_for);
    }
    r.ended = AwaitExit(m, pid, plan.quit_ms, &wstatus);
    if (r.ended) r.exit_ms = Ms(quit_sent, Clock::now());
  }
  if (!r.ended) {
    // Not ended within its time (or never framed): the whole session goes.
    kill(-pid, SIGKILL);
    kill(pid, SIGKILL);
    waitpid(pid, &wstatus, 0);
    r.killed = r.framed;
  }
  r.status = StatusOf(wstatus);
  r.asked = m.answers().Asked();
  close(fd);
  return r;
}

}  // namespace zolbench
