/*
 * Runs the file manager as a child on a pseudo-terminal and plays both the user and the screen,
 * timing how soon a full frame returns after an editor ends. Rounds are strictly serial: count the
 * stamps, send the key, wait for a new stamp, then for a frame later than it. The same reads that
 * feed the screen also record when output last came, which is where a frame's time is taken from.
 */
#include "handover_trips.h"

#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <fstream>

#include "exec_args.h"
#include "home_fixture.h"
#include "pty_master.h"
#include "vt_screen.h"

namespace zolbench {
namespace {

namespace fs = std::filesystem;

constexpr int kQuietMs = 50;

// The editor's stamps are compared with this value directly, so they must be nanoseconds of the
// same monotonic clock.
long long NowNs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

// The terminal's side, with the moment of the last output.
class Pty {
 public:
  explicit Pty(int fd) : master_(fd, 25, 80, Answering::kXterm) {}
  bool Read(int wait_ms, bool* got) {
    if (!master_.Read(wait_ms, got)) return false;
    if (*got) last_ns_ = NowNs();
    return true;
  }
  void Send(const std::string& s) { master_.Send(s); }
  // The moment of the last byte of a complete frame followed by kQuietMs of
  // quiet, counting only output after `after_ns`; -1 at the time-out.
  long long AwaitFrame(long long after_ns, int timeout_ms) {
    const long long deadline = NowNs() + timeout_ms * 1000000LL;
    bool shown = false;
    while (NowNs() < deadline) {
      // Once a frame is shown, sleep just past the end of the quiet time: with output 20 ms old,
      // 30 + 1 ms. The extra one makes up for the division rounding down.
      int wait = shown ? int((last_ns_ + kQuietMs * 1000000LL - NowNs()) / 1000000) + 1 : 20;
      bool got = false;
      if (!Read(wait, &got)) return -1;
      if (got && last_ns_ > after_ns && FileRows(screen()) >= kFileRowsNeeded &&
          screen().Text().find("Exist") != std::string::npos)
        shown = true;
      // Output during the quiet time moves last_ns_ and starts the wait afresh. Returning last_ns_
      // keeps the 50 ms out of the trip.
      if (shown && !got && NowNs() >= last_ns_ + kQuietMs * 1000000LL) return last_ns_;
    }
    return -1;
  }
  const VtScreen& screen() const { return master_.screen(); }

 private:
  Master master_;
  long long last_ns_ = 0;
};

// A file that cannot be opened gives an empty list, so the first round can start before any stamp
// exists.
std::vector<long long> Stamps(const fs::path& file) {
  std::vector<long long> out;
  std::ifstream in(file);
  for (long long t; in >> t;) out.push_back(t);
  return out;
}

}  // namespace

std::vector<double> HandOverTrips(const HandOverPlan& plan, std::string* error) {
  std::vector<std::string> args = {plan.zol};
  std::vector<char*> av = ExecPointers(args), ev = ExecPointers(plan.env);
  std::vector<double> trips;
  winsize ws{};
  ws.ws_row = 25;
  ws.ws_col = 80;
  int fd = -1;
  pid_t pid = forkpty(&fd, nullptr, nullptr, &ws);
  if (pid < 0) {
    *error = "forkpty failed";
    return trips;
  }
  if (pid == 0) {
    // The child leaves by _exit, since exit would run the clean-up handlers inherited from the
    // parent, such as the fixture's removal of its runtime directories.
    if (chdir((plan.dir / "home" / "files").c_str()) != 0) _exit(126);
    execve(av[0], av.data(), ev.data());
    _exit(127);
  }
  Pty pty(fd);
  if (pty.AwaitFrame(0, 10000) < 0) {
    *error = "no first frame:\n" + pty.screen().Text();
  } else {
    pty.Send("\x1b[C");  // the file pane
    pty.AwaitFrame(NowNs(), 2000);
    for (int r = 0; r < plan.rounds; ++r) {
      // Counted before the key is sent, so that even a very quick editor is noticed.
      const size_t before = Stamps(plan.stamps).size();
      pty.Send("e");
      // Until the editor has stamped its end, then its next frame.
      const long long give_up = NowNs() + 10000000000LL;
      std::vector<long long> now;
      while ((now = Stamps(plan.stamps)).size() == before && NowNs() < give_up) {
        bool got = false;
        // Reading between polls keeps the terminal drained, so the child cannot block on a full
        // buffer.
        pty.Read(1, &got);
      }
      if (now.size() == before) {
        *error = "round " + std::to_string(r) + ": the editor did not run\n" + pty.screen().Text();
        break;
      }
      const long long ended = now.back();
      const long long frame = pty.AwaitFrame(ended, 10000);
      if (frame < 0) {
        *error = "round " + std::to_string(r) + ": no frame after the editor\n" + pty.screen().Text();
        break;
      }
      trips.push_back(double(frame - ended) / 1e6);
    }
    pty.Send("\x1b");
    pty.AwaitFrame(NowNs(), 300);
    pty.Send("y");
  }
  for (int i = 0; i < 200; ++i) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      // Marks the child as reaped, so that the kill below is not sent to a process id no longer
      // ours.
      pid = -1;
      break;
    }
    // About 2 s in all for the exit, with output still drained; the sleep keeps the pace when
    // reading fails.
    bool got = false;
    if (!pty.Read(10, &got)) usleep(10000);
  }
  if (pid > 0) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  close(fd);
  return trips;
}

}  // namespace zolbench
