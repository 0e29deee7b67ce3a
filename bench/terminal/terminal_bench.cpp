// Drawing display memory on a terminal (a pseudo-terminal drained by a
// thread, as a terminal emulator reads it): bytes written for a one-row
// change and for a full redraw, and the time a full flush of 80 x 25 takes.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <pty.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "platform/console/console.h"
#include "platform/kbdbios/kbdbios.h"
#include "platform/sjis/sjis.h"
#include "platform/terminal/terminal.h"
#include "platform/vram/vram.h"

namespace {

using namespace platform;

// A terminal that counts what it is sent and answers the device query.
class CountingPty {
 public:
  CountingPty() {
    struct winsize ws = {};
    ws.ws_row = 25;
    ws.ws_col = 80;
    openpty(&master_, &slave_, nullptr, nullptr, &ws);
    reader_ = std::thread([this] {
      char buf[16384];
      while (!stop_) {
        struct pollfd p = {master_, POLLIN, 0};
        if (poll(&p, 1, 5) <= 0) continue;
        ssize_t n = read(master_, buf, sizeof buf);
        if (n <= 0) continue;
        bytes_ += size_t(n);
        if (memmem(buf, size_t(n), "\x1b[c", 3)) (void)!write(master_, "\x1b[?62c", 6);
      }
    });
  }
  ~CountingPty() {
    stop_ = true;
    reader_.join();
    close(master_);
    close(slave_);
  }
  int slave() const { return slave_; }
  // The count once everything sent has been read.
  size_t Settled() {
    size_t last = bytes_;
    for (int still = 0; still < 10;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      size_t now = bytes_;
      still = now == last ? still + 1 : 0;
      last = now;
    }
    return last;
  }

 private:
  int master_ = -1, slave_ = -1;
  std::atomic<bool> stop_{false};
  std::atomic<size_t> bytes_{0};
  std::thread reader_;
};

void Put(int x, int y, const char* utf8, uint8_t attr) {
  std::string sjis;
  Utf8ToSjis(utf8, &sjis);
  VramPutRow(x, y, sjis, attr);
}

// A file manager's screen: a frame, a list of ASCII and Japanese names, a
// highlighted row, a status line.
void FillScreen() {
  VramClear();
  Put(0, 0, "Zolix  A:\\DOCUMENTS\\日本語のフォルダ", 0xA5);
  for (int y = 1; y < 24; ++y) {
    char line[96];
    std::snprintf(line, sizeof line, "%s  FILE%04d.TXT   %7d  24-01-%02d  12:%02d", y % 3 ? "資料" : "    ", y,
                  y * 1234, y % 28 + 1, y % 60);
    Put(2, y, line, y == 5 ? 0xC5 : 0xE1);
    CellCode(0, y) = 0x96;  // a graphic character at the edge
  }
  Put(0, 24, " 1Copy   2Move   3Del    4Ren    5Mkdir  6Sort   7Find   8View   9Edit  10Quit", 0x25);
}

struct Session {
  CountingPty pty;
  Session() {
    setenv("TERM", "xterm-256color", 1);
    unsetenv("ZOL_KEYS");
    ConsoleReset();
    DosPutString("\x1b[>5h$");
    FillScreen();
    TerminalOpenDevice(pty.slave(), pty.slave());
    pty.Settled();
  }
  ~Session() { TerminalClose(); }
};

void BM_FullRedraw(benchmark::State& state) {
  Session s;
  size_t start = s.pty.Settled();
  for (auto _ : state) {
    TerminalRedraw();
    TerminalFlush();
  }
  size_t bytes = s.pty.Settled() - start;
  state.counters["bytes_per_flush"] = double(bytes) / double(state.iterations());
}
BENCHMARK(BM_FullRedraw)->Unit(benchmark::kMicrosecond);

void BM_OneRowChange(benchmark::State& state) {
  Session s;
  size_t start = s.pty.Settled();
  int n = 0;
  for (auto _ : state) {
    // The cursor bar moves: one row of text gets another colour.
    for (int x = 0; x < kTextColumns; ++x) CellAttr(x, 10) = (n & 1) ? 0xE1 : 0xC5;
    ++n;
    TerminalFlush();
  }
  size_t bytes = s.pty.Settled() - start;
  state.counters["bytes_per_flush"] = double(bytes) / double(state.iterations());
}
BENCHMARK(BM_OneRowChange)->Unit(benchmark::kMicrosecond);

void BM_UnchangedFlush(benchmark::State& state) {
  Session s;
  size_t start = s.pty.Settled();
  for (auto _ : state) TerminalFlush();
  size_t bytes = s.pty.Settled() - start;
  state.counters["bytes_per_flush"] = double(bytes) / double(state.iterations());
}
BENCHMARK(BM_UnchangedFlush);

}  // namespace

BENCHMARK_MAIN();
