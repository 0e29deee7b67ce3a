// How much a file manager costs while it waits for a key: CPU time and
// wake-ups (voluntary context switches) per second over a quiet interval,
// read from /proc, for ZOLMAIN.EXE under the launcher (also with the macro
// list shown, and with the quit dialog left open) and for a peer file manager, each in an 80 x 25 tmux window
// of its own.
//
//   idle_bench [--seconds N] [--peer NAME]
//
// Without --peer the first of mc, vifm and nnn found on PATH is measured.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "proc_stats.h"

namespace {

namespace fs = std::filesystem;
using zolbench::FindDescendant;
using zolbench::ReadStat;
using zolbench::VoluntarySwitches;

std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

std::string Output(const std::string& cmd) {
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    pclose(p);
  }
  return out;
}

bool OnPath(const std::string& name) { return !Output("command -v " + Quote(name) + " 2>/dev/null").empty(); }

struct Idle {
  double cpuPercent = 0;
  double wakeupsPerSecond = 0;
  bool ok = false;
};

class Window {
 public:
  Window(const fs::path& dir, const std::string& command) : socket_((dir / "tmux.sock").string()) {
    Tmux("new-session -d -s idle -x 80 -y 25 " + Quote(command));
  }
  ~Window() { Tmux("kill-server"); }
  std::string Tmux(const std::string& args) const { return Output("tmux -S " + Quote(socket_) + " " + args + " 2>/dev/null"); }
  int PanePid() const { return std::atoi(Tmux("list-panes -t idle -F '#{pane_pid}'").c_str()); }
  bool WaitFor(const std::string& text, int seconds) const {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < until) {
      if (Tmux("capture-pane -p -t idle").find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }

 private:
  std::string socket_;
};

Idle Measure(int pid, int seconds, long ticksPerSecond) {
  Idle r;
  auto a = ReadStat(pid);
  long long va = VoluntarySwitches(pid);
  auto t0 = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  auto b = ReadStat(pid);
  long long vb = VoluntarySwitches(pid);
  double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  if (!a || !b || va < 0 || vb < 0) return r;
  r.cpuPercent = 100.0 * double(b->cpuTicks - a->cpuTicks) / double(ticksPerSecond) / wall;
  r.wakeupsPerSecond = double(vb - va) / wall;
  r.ok = true;
  return r;
}

std::string Environment(const fs::path& dir) {
  return "env LANG=C.UTF-8 LC_ALL=C.UTF-8 TERM=xterm-256color HOME=" + Quote((dir / "home").string()) +
         " XDG_RUNTIME_DIR=" + Quote((dir / "run").string()) + " XDG_CACHE_HOME=" + Quote((dir / "cache").string()) +
         " XDG_CONFIG_HOME=" + Quote((dir / "config").string()) + " ZOL_EMM_DIR=" + Quote((dir / "emm").string()) + " ";
}

// A working directory with a few files, so that both programs show a list.
fs::path MakeDir(const std::string& tag) {
  fs::path dir = fs::temp_directory_path() / ("zol-idle-" + tag + "-" + std::to_string(std::rand()));
  fs::create_directories(dir / "home" / "docs");
  fs::create_directories(dir / "run");
  fs::create_directories(dir / "config");  // some refuse to start without one
  fs::create_directories(dir / "cache");
  fs::permissions(dir / "run", fs::perms::owner_all);
  for (int i = 0; i < 20; ++i) std::ofstream(dir / "home" / ("file" + std::to_string(i) + ".txt")) << "text\n";
  return dir;
}

void Report(const std::string& name, const Idle& r, int seconds) {
  if (!r.ok) {
    std::printf("%-14s could not be measured\n", name.c_str());
    return;
  }
  std::printf("%-14s CPU %6.3f %%   wake-ups %7.2f /s   (over %d s)\n", name.c_str(), r.cpuPercent, r.wakeupsPerSecond,
              seconds);
}

}  // namespace

int main(int argc, char** argv) {
  int seconds = 10;
  std::string peer;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--seconds" && i + 1 < argc) seconds = std::atoi(argv[++i]);
    else if (a == "--peer" && i + 1 < argc) peer = argv[++i];
  }
  if (!OnPath("tmux")) {
    std::fprintf(stderr, "idle_bench: tmux is needed\n");
    return 2;
  }
  if (peer.empty()) {
    for (const char* p : {"mc", "vifm", "nnn"}) {
      if (OnPath(p)) {
        peer = p;
        break;
      }
    }
  }
  const long ticks = std::atol(Output("getconf CLK_TCK").c_str());
  std::srand(unsigned(std::time(nullptr)));

  const std::string zol = std::string(ZOL_PROGRAM_DIR) + "/ZOL.EXE";
  Idle zolIdle, listIdle, dialogIdle;
  fs::path zolDir = MakeDir("zol");
  {
    Window w(zolDir, "cd " + Quote((zolDir / "home").string()) + " && " + Environment(zolDir) + Quote(zol));
    if (w.WaitFor("Ｚｏｌｉｘ", 15)) {
      std::this_thread::sleep_for(std::chrono::seconds(1));  // the first drawing and the tree scan
      if (int pid = FindDescendant(w.PanePid(), "ZOLMAIN.EXE")) {
        zolIdle = Measure(pid, seconds, ticks);
        // Again with the macro list shown (GRPH latched by F12): the wait
        // follows the shift state without looking at it.
        w.Tmux("send-keys -t idle F12");
        if (w.WaitFor("マクロ一覧", 5)) {
          std::this_thread::sleep_for(std::chrono::seconds(1));
          listIdle = Measure(pid, seconds, ticks);
        }
        // A dialog waits for its answer in the key reader's own loop.
        w.Tmux("send-keys -t idle F12");
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        w.Tmux("send-keys -t idle Escape");
        if (w.WaitFor("終了しますか", 5)) {
          std::this_thread::sleep_for(std::chrono::seconds(1));
          dialogIdle = Measure(pid, seconds, ticks);
        }
      }
    }
  }  // the window's server goes before its directory
  fs::remove_all(zolDir);
  Report("ZOLMAIN.EXE", zolIdle, seconds);
  Report("  macro list", listIdle, seconds);
  Report("  quit dialog", dialogIdle, seconds);

  if (peer.empty()) {
    std::printf("no peer file manager (mc, vifm, nnn) installed: nothing to compare with\n");
    return zolIdle.ok ? 0 : 1;
  }
  Idle peerIdle;
  fs::path peerDir = MakeDir("peer");
  {
    const std::string command = peer == "mc" ? "mc -u" : peer;  // mc without its subshell
    Window w(peerDir, "cd " + Quote((peerDir / "home").string()) + " && " + Environment(peerDir) + command);
    if (w.WaitFor("file1", 15)) {
      std::this_thread::sleep_for(std::chrono::seconds(1));
      if (int pid = FindDescendant(w.PanePid(), peer)) peerIdle = Measure(pid, seconds, ticks);
    }
  }
  fs::remove_all(peerDir);
  Report(peer, peerIdle, seconds);
  if (zolIdle.ok && peerIdle.ok && peerIdle.wakeupsPerSecond > 0)
    std::printf("wake-ups of ZOLMAIN.EXE per wake-up of %s: %.2f\n", peer.c_str(),
                zolIdle.wakeupsPerSecond / peerIdle.wakeupsPerSecond);
  return zolIdle.ok && peerIdle.ok ? 0 : 1;
}
