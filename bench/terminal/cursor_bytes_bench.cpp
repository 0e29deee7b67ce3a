// What one cursor move costs on the terminal line: bytes written and the time
// from the key to the last byte, for `zol` beside peer file managers, each in
// an 80 x 25 pseudo-terminal of ours on the same 300-file fixture.
//
//   cursor_bytes_bench [--moves N] [--runs N] [--zol PATH] [--before PATH]
//                      [--peers mc,nnn] [--margins] [--show] [--dump K]
//
// --before PATH measures another build's ZOL.EXE beside ("zol-before").
//
// --dump K prints what each program wrote for move K (from 1) of its first
// run, control bytes made visible.
// A run waits for the first complete frame, then sends DOWN N times, one at a
// time, each read until the output has been quiet for 40 ms. A move that
// changes which fixture names the screen lists scrolled the list; the
// moves before the first such one are plain moves, the moves from it on are
// the scrolling regime (a program that scrolls a page at a time has only a
// few expensive moves there; every move counts). --margins makes the
// terminal offer left and right margins (it answers the mode request for
// them as an xterm does) and rebuilds the screen with them.
#include <locale.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "../common/stats.h"
#include "exec_args.h"
#include "home_fixture.h"
#include "pty_master.h"
#include "terminal_answers.h"
#include "vt_screen.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using zolbench::Mean;
using zolbench::Median;

constexpr int kQuietMs = 40;
constexpr int kFrameQuietMs = 300;

double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

// The program's side of the line (its questions answered as an xterm
// would), with the bytes counted and the cursor-key mode followed.
class Line {
 public:
  Line(int fd, bool margins) : master_(fd, 25, 80, zolbench::Answering::kXterm) {
    master_.OfferMargins(margins);
    master_.on_output = [this](std::string_view s) {
      if (recording_) recorded_.append(s);
      // Cursor keys in application mode or not, as the program last asked.
      for (size_t at = 0; (at = s.find("\x1b[?1", at)) != std::string_view::npos; ++at) {
        if (s.substr(at, 5) == "\x1b[?1h") app_cursor_ = true;
        if (s.substr(at, 5) == "\x1b[?1l") app_cursor_ = false;
      }
    };
  }
  bool Read(int wait_ms, bool* got) { return master_.Read(wait_ms, got); }
  // Reads until quiet_ms pass without output; the time of the last byte.
  Clock::time_point Quiet(int quiet_ms, Clock::time_point last) {
    for (;;) {
      auto end = last + std::chrono::milliseconds(quiet_ms);
      auto now = Clock::now();
      if (now >= end) return last;
      bool got = false;
      if (!Read(int(std::chrono::duration_cast<std::chrono::milliseconds>(end - now).count()) + 1, &got)) return last;
      if (got) last = Clock::now();
    }
  }
  void Send(const std::string& s) { master_.Send(s); }
  std::string Down() const { return app_cursor_ ? "\x1bOB" : "\x1b[B"; }
  size_t bytes() const { return master_.bytes(); }
  const zolbench::VtScreen& screen() const { return master_.screen(); }
  // What is read from now on is kept too.
  void Record() { recording_ = true, recorded_.clear(); }
  std::string Recorded() {
    recording_ = false;
    return recorded_;
  }

 private:
  zolbench::Master master_;
  bool app_cursor_ = false;
  bool recording_ = false;
  std::string recorded_;
};

struct Program {
  std::string name;
  std::vector<std::string> argv;
  std::string ready_text;  // on the screen once it is ready for keys
  std::string to_files;    // keys that put the cursor into the file list
};

struct Move {
  size_t bytes = 0;
  double ms = 0;
  bool scrolled = false;
  std::string output;  // with --dump
};

struct Run {
  bool ok = false;
  std::vector<Move> moves;
  std::string screen;
  std::string error;
};

Run RunOnce(const Program& prog, const fs::path& dir, int moves, bool margins, bool keep_output) {
  Run r;
  std::vector<std::string> env = zolbench::Environment(dir);
  std::vector<char*> argv = zolbench::ExecPointers(prog.argv), envp = zolbench::ExecPointers(env);
  const std::string cwd = (dir / "home" / "files").string();
  struct winsize ws = {};
  ws.ws_row = 25;
  ws.ws_col = 80;
  int fd = -1;
  pid_t pid = forkpty(&fd, nullptr, nullptr, &ws);
  if (pid < 0) {
    r.error = std::string("forkpty: ") + std::strerror(errno);
    return r;
  }
  if (pid == 0) {
    if (chdir(cwd.c_str()) != 0) _exit(126);
    environ = envp.data();
    execvp(argv[0], argv.data());
    _exit(127);
  }
  Line line(fd, margins);
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  bool ready = false;
  while (Clock::now() < deadline) {
    bool got = false;
    if (!line.Read(20, &got)) break;
    if (zolbench::FileRows(line.screen()) >= zolbench::kFileRowsNeeded &&
        line.screen().Text().find(prog.ready_text) != std::string::npos) {
      ready = true;
      break;
    }
  }
  if (ready) {
    line.Quiet(kFrameQuietMs, Clock::now());
    if (!prog.to_files.empty()) {
      line.Send(prog.to_files);
      line.Quiet(kFrameQuietMs, Clock::now());
    }
    for (int i = 0; i < moves; ++i) {
      std::set<std::string> before = zolbench::FixtureNames(line.screen().Text());
      size_t start = line.bytes();
      auto t0 = Clock::now();
      if (keep_output) line.Record();
      line.Send(line.Down());
      auto last = line.Quiet(kQuietMs, t0);
      Move m;
      if (keep_output) m.output = line.Recorded();
      m.bytes = line.bytes() - start;
      m.ms = m.bytes ? Ms(t0, last) : 0;
      m.scrolled = zolbench::FixtureNames(line.screen().Text()) != before;
      r.moves.push_back(m);
    }
    r.ok = true;
  } else {
    r.error = "no complete frame within 10 s";
  }
  r.screen = line.screen().Text();
  kill(-pid, SIGKILL);
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  close(fd);
  return r;
}

// Control bytes made visible: ESC as \e, others as \xNN.
std::string Visible(const std::string& s) {
  std::string out;
  for (unsigned char c : s) {
    char hex[8];
    if (c == 0x1B) out += "\\e";
    else if (c < 0x20 || c == 0x7F) std::snprintf(hex, sizeof hex, "\\x%02X", c), out += hex;
    else out += char(c);
  }
  return out;
}

struct Figures {
  std::vector<double> plain, scrolling, key_ms;
  int scrolls = 0;
};

void Add(const Run& r, Figures* f) {
  bool regime = false;
  for (const Move& m : r.moves) {
    regime |= m.scrolled;
    (regime ? f->scrolling : f->plain).push_back(double(m.bytes));
    f->scrolls += m.scrolled;
    if (m.bytes) f->key_ms.push_back(m.ms);
  }
}

// A peer named on the command line is run by name from PATH; one that is
// not there is skipped. Only plain program names are taken.
bool Installed(const std::string& name) {
  if (name.empty() || name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-_") != std::string::npos) return false;
  return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  int moves = 40, runs = 3;
  bool margins = false, show = false;
  int dump = -1;
  std::string zol = std::string(ZOL_PROGRAM_DIR) + "/ZOL.EXE";
  std::string peers = "mc,nnn", before;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    bool more = i + 1 < argc;
    if (a == "--moves" && more) moves = std::max(1, std::atoi(argv[++i]));
    else if (a == "--runs" && more) runs = std::max(1, std::atoi(argv[++i]));
    else if (a == "--zol" && more) zol = argv[++i];
    else if (a == "--before" && more) before = argv[++i];
    else if (a == "--peers" && more) peers = argv[++i];
    else if (a == "--margins") margins = true;
    else if (a == "--show") show = true;
    else if (a == "--dump" && more) dump = std::atoi(argv[++i]);
    else {
      std::fprintf(stderr, "usage: cursor_bytes_bench [--moves N] [--runs N] [--zol PATH] [--before PATH] [--peers mc,nnn] [--margins] [--show] [--dump K]\n");
      return 2;
    }
  }
  if (!setlocale(LC_CTYPE, "C.UTF-8")) setlocale(LC_CTYPE, "");
  std::vector<Program> programs = {{"zol", {zol}, "Exist", "\x1b[C"}};
  if (!before.empty()) programs.push_back({"zol-before", {before}, "Exist", "\x1b[C"});
  for (size_t start = 0; start <= peers.size();) {
    size_t end = peers.find(',', start);
    if (end == std::string::npos) end = peers.size();
    std::string name = peers.substr(start, end - start);
    start = end + 1;
    if (name.empty()) continue;
    if (!Installed(name)) {
      std::printf("%s: not installed, skipped\n", name.c_str());
      continue;
    }
    if (name == "mc") programs.push_back({"mc", {name, "-u"}, "", ""});  // no subshell
    else programs.push_back({name, {name}, "", ""});
  }
  char tmpl[] = "/tmp/zol-cursorbytes-XXXXXX";
  if (!mkdtemp(tmpl)) {
    std::perror("mkdtemp");
    return 2;
  }
  const fs::path base = tmpl;
  std::vector<Figures> figures(programs.size());
  std::vector<Run> first(programs.size());
  bool all_ok = true;
  for (int round = 0; round < runs; ++round) {
    for (size_t p = 0; p < programs.size(); ++p) {
      fs::path dir = base / (programs[p].name + std::to_string(round));
      zolbench::MakeHome(dir);
      Run r = RunOnce(programs[p], dir, moves, margins, dump > 0 && round == 0);
      fs::remove_all(dir);
      if (!r.ok) {
        all_ok = false;
        std::printf("%s failed: %s; its screen:\n%s\n", programs[p].name.c_str(), r.error.c_str(), r.screen.c_str());
        continue;
      }
      if (round == 0) first[p] = r;
      Add(r, &figures[p]);
    }
  }
  fs::remove_all(base);
  std::printf("bytes per DOWN in the file list, 80 x 25 pty, xterm answers%s; %d moves x %d runs\n",
              margins ? " with left/right margins offered" : "", moves, runs);
  std::printf("%-10s %14s %14s %16s %9s %14s\n", "", "plain median", "plain mean", "scrolling mean", "scrolls",
              "key->last ms");
  for (size_t p = 0; p < programs.size(); ++p) {
    const Figures& f = figures[p];
    std::printf("%-10s %14.0f %14.1f %16.1f %9d %14.2f\n", programs[p].name.c_str(), Median(f.plain), Mean(f.plain),
                Mean(f.scrolling), f.scrolls, Median(f.key_ms));
  }
  for (size_t p = 0; dump > 0 && p < programs.size(); ++p) {
    if (size_t(dump) > first[p].moves.size()) continue;
    const Move& m = first[p].moves[size_t(dump - 1)];
    std::printf("\n%s, move %d (%zu bytes%s):\n%s\n", programs[p].name.c_str(), dump, m.bytes,
                m.scrolled ? ", scrolled" : "", Visible(m.output).c_str());
  }
  if (show) {
    for (size_t p = 0; p < programs.size(); ++p) {
      std::printf("\n%s after %d moves:\n%s\n", programs[p].name.c_str(), moves, first[p].screen.c_str());
    }
  }
  return all_ok ? 0 : 1;
}
