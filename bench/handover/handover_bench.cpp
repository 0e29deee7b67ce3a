// Hand-over round trip: `zol` in an 80 x 25 pseudo-terminal of our own on the
// home-like fixture, the file pane active; each round sends E, the launcher
// runs the no-op editor (which stamps the moment it ends), and the round
// ends with the next complete frame of ZOLMAIN.EXE: the fixture's files on
// the screen and the output quiet for 50 ms, timed at its last byte. The
// figure is editor end -> that frame.
//
//   handover_bench [--rounds N] [--home-dirs N] [--keep]
//
// --home-dirs N adds the first-frame timing's home-like tree of N
// directories, so that every restart of ZOLMAIN.EXE starts over a kept tree.
//
// Compare with the launcher's bare restart in the same run (run.sh).
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "home_fixture.h"
#include "pty_master.h"
#include "vt_screen.h"

namespace {

namespace fs = std::filesystem;
using firstframe::VtScreen;

constexpr int kQuietMs = 50;

long long NowNs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

// The terminal's side, with the moment of the last output.
class Pty {
 public:
  explicit Pty(int fd) : master_(fd, 25, 80, firstframe::Answering::kXterm) {}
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
      int wait = shown ? int((last_ns_ + kQuietMs * 1000000LL - NowNs()) / 1000000) + 1 : 20;
      bool got = false;
      if (!Read(wait, &got)) return -1;
      if (got && last_ns_ > after_ns && firstframe::FileRows(screen()) >= firstframe::kFileRowsNeeded &&
          screen().Text().find("Exist") != std::string::npos)
        shown = true;
      if (shown && !got && NowNs() >= last_ns_ + kQuietMs * 1000000LL) return last_ns_;
    }
    return -1;
  }
  const VtScreen& screen() const { return master_.screen(); }

 private:
  firstframe::Master master_;
  long long last_ns_ = 0;
};

std::vector<long long> Stamps(const fs::path& file) {
  std::vector<long long> out;
  std::ifstream in(file);
  for (long long t; in >> t;) out.push_back(t);
  return out;
}

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  return v[size_t(p * double(v.size() - 1) + 0.5)];
}

std::vector<char*> Pointers(const std::vector<std::string>& v) {
  std::vector<char*> p;
  for (const std::string& s : v) p.push_back(const_cast<char*>(s.c_str()));
  p.push_back(nullptr);
  return p;
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 200, home_dirs = 0;
  bool keep = false;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--rounds") && i + 1 < argc) rounds = std::atoi(argv[++i]);
    else if (!std::strcmp(argv[i], "--home-dirs") && i + 1 < argc) home_dirs = std::max(0, std::atoi(argv[++i]));
    else if (!std::strcmp(argv[i], "--keep")) keep = true;
  }
  char tmpl[] = "/tmp/zol-handover-bench-XXXXXX";
  if (!mkdtemp(tmpl)) return 1;
  const fs::path dir = tmpl;
  firstframe::MakeHome(dir, home_dirs);
  const fs::path stamps = dir / "stamps";
  std::vector<std::string> env = firstframe::Environment(dir);
  env.push_back(std::string("EDITOR=") + NOOP_EDITOR);
  env.push_back("HANDOVER_STAMPS=" + stamps.string());
  const std::string zol = std::string(ZOL_PROGRAM_DIR) + "/ZOL.EXE";
  std::vector<std::string> args = {zol};
  std::vector<char*> av = Pointers(args), ev = Pointers(env);

  winsize ws{};
  ws.ws_row = 25;
  ws.ws_col = 80;
  int fd = -1;
  pid_t pid = forkpty(&fd, nullptr, nullptr, &ws);
  if (pid < 0) return 1;
  if (pid == 0) {
    if (chdir((dir / "home" / "files").c_str()) != 0) _exit(126);
    execve(av[0], av.data(), ev.data());
    _exit(127);
  }
  Pty pty(fd);
  int failed = 0;
  std::vector<double> trips;
  if (pty.AwaitFrame(0, 10000) < 0) {
    std::fprintf(stderr, "no first frame:\n%s\n", pty.screen().Text().c_str());
    failed = 1;
  } else {
    pty.Send("\x1b[C");  // the file pane
    pty.AwaitFrame(NowNs(), 2000);
    for (int r = 0; r < rounds && !failed; ++r) {
      const size_t before = Stamps(stamps).size();
      pty.Send("e");
      // Until the editor has stamped its end, then its next frame.
      const long long give_up = NowNs() + 10000000000LL;
      std::vector<long long> now;
      while ((now = Stamps(stamps)).size() == before && NowNs() < give_up) {
        bool got = false;
        pty.Read(1, &got);
      }
      if (now.size() == before) {
        std::fprintf(stderr, "round %d: the editor did not run\n%s\n", r, pty.screen().Text().c_str());
        failed = 1;
        break;
      }
      const long long ended = now.back();
      const long long frame = pty.AwaitFrame(ended, 10000);
      if (frame < 0) {
        std::fprintf(stderr, "round %d: no frame after the editor\n%s\n", r, pty.screen().Text().c_str());
        failed = 1;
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
      pid = -1;
      break;
    }
    bool got = false;
    if (!pty.Read(10, &got)) usleep(10000);
  }
  if (pid > 0) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  close(fd);
  if (!keep) fs::remove_all(dir);
  if (trips.empty()) return 1;
  std::printf("hand-over round trip (editor end -> next complete frame), %zu rounds:\n", trips.size());
  std::printf("  p50 %.2f ms  p95 %.2f ms  max %.2f ms\n", Percentile(trips, 0.5), Percentile(trips, 0.95),
              Percentile(trips, 1.0));
  return failed;
}
