// A pseudo-terminal that plays the user's terminal for tests and benchmarks:
// it takes in everything written to it (counting the bytes) and answers the
// device-attributes query, and the kitty keyboard query and the left/right
// margin mode request when told to (a silent one answers none).
#pragma once
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>

namespace platform {

class PtyTerminal {
 public:
  PtyTerminal(int rows, int cols, bool kitty, bool margins = false) : kitty_(kitty), margins_(margins) {
    struct winsize ws = {};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(cols);
    ok_ = openpty(&master_, &slave_, nullptr, nullptr, &ws) == 0;
    if (ok_) reader_ = std::thread([this] { Read(); });
  }
  ~PtyTerminal() {
    stop_ = true;
    if (reader_.joinable()) reader_.join();
    if (ok_) {
      close(master_);
      close(slave_);
    }
  }
  bool ok() const { return ok_; }
  int slave() const { return slave_; }
  int master() const { return master_; }

  // What the program wrote so far.
  std::string Output() {
    std::lock_guard<std::mutex> lock(mu_);
    return out_;
  }
  size_t Bytes() {
    std::lock_guard<std::mutex> lock(mu_);
    return out_.size();
  }
  // Waits until nothing has arrived for quiet_ms; the byte count then.
  size_t Quiet(int quiet_ms = 60) {
    size_t last = Bytes();
    auto still_since = std::chrono::steady_clock::now();
    for (int i = 0; i < 400; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      size_t now = Bytes();
      if (now != last) {
        last = now;
        still_since = std::chrono::steady_clock::now();
      } else if (std::chrono::steady_clock::now() - still_since >= std::chrono::milliseconds(quiet_ms)) {
        break;
      }
    }
    return last;
  }
  // From now on the queries are (not) answered.
  void Answer(bool on) { answer_ = on; }

  // Keys typed at this terminal.
  void Type(const std::string& bytes) { (void)!write(master_, bytes.data(), bytes.size()); }
  void Resize(int rows, int cols) {
    struct winsize ws = {};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(cols);
    ioctl(master_, TIOCSWINSZ, &ws);
  }

 private:
  void Read() {
    size_t scanned = 0;
    while (!stop_) {
      struct pollfd p = {master_, POLLIN, 0};
      if (poll(&p, 1, 10) <= 0 || !(p.revents & POLLIN)) continue;
      char buf[4096];
      ssize_t n = read(master_, buf, sizeof buf);
      if (n <= 0) continue;
      std::string answer;
      {
        std::lock_guard<std::mutex> lock(mu_);
        out_.append(buf, size_t(n));
        for (;;) {
          size_t q = out_.find("\x1b[?u", scanned), da = out_.find("\x1b[c", scanned);
          size_t mode = out_.find("\x1b[?69$p", scanned);
          size_t next = std::min(std::min(q, da), mode);
          if (next == std::string::npos) break;
          if (next == q) {
            if (kitty_) answer += "\x1b[?0u";
            scanned = q + 4;
          } else if (next == mode) {
            if (margins_) answer += "\x1b[?69;2$y";  // known, reset
            scanned = mode + 7;  // ESC [ ? 6 9 $ p
          } else {
            answer += "\x1b[?62;22c";
            scanned = da + 3;
          }
        }
      }
      if (!answer.empty() && answer_) Type(answer);
    }
  }

  bool kitty_;
  bool margins_;
  bool ok_ = false;
  int master_ = -1, slave_ = -1;
  std::atomic<bool> stop_{false};
  std::atomic<bool> answer_{true};
  std::thread reader_;
  std::mutex mu_;
  std::string out_;
};

}  // namespace platform
