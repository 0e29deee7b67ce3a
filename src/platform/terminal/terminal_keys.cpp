#include "platform/terminal/terminal_keys.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "platform/terminal/terminal_restore.h"

namespace platform {
namespace {

// After this many empty looks at the buffer in a row a program is idle.
constexpr int kIdlePolls = 64;
constexpr int kIdleNapMs = 4;
constexpr uint16_t kMarginMode = 69;
// A look without waiting within this long of one that drained the terminal
// is answered by it: a key's handling looks at the buffer several times
// (the shift state, a peek, the type-ahead) in well under this, and a key
// typed meanwhile is seen at the next look that waits.
constexpr int64_t kDrainedForUs = 1000;

int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

int64_t NowUs() {
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

bool WriteAll(int fd, const char* p, size_t n) {
  while (n > 0) {
    ssize_t w = write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    n -= size_t(w);
  }
  return true;
}

}  // namespace

void TerminalKeys::Apply() {
  for (const InputEvent& e : events_) {
    switch (e.kind) {
      case InputEvent::kKey:
        KbdSetShift(e.shift);
        KbdPush(e.code);
        break;
      case InputEvent::kShift:
        KbdSetShift(e.shift);
        break;
      case InputEvent::kHeld:
        KbdSetHeld(e.key, e.held);
        break;
      case InputEvent::kKittyFlags:
        if (awaiting_) late_kitty_ = true;
        break;
      case InputEvent::kDeviceAttributes:
        awaiting_ = false;  // the last answer: a kitty one after it is not ours
        break;
      default:
        break;
    }
  }
  events_.clear();
}

bool TerminalKeys::ReadOnce(int wait_ms) {
  int64_t now = NowMs();
  decoder_.Advance(now, &events_);
  int64_t deadline = decoder_.NextDeadline();
  if (deadline >= 0) {
    int64_t left = deadline - now;
    if (left < 0) left = 0;
    if (wait_ms < 0 || left < wait_ms) wait_ms = int(left);
  }
  // A new terminal size ends the wait too (the terminal takes it at its next flush).
  struct pollfd fds[2] = {{fd_, POLLIN, 0}, {RestoreResizeFd(), POLLIN, 0}};
  struct pollfd& p = fds[0];
  int r = poll(fds, fds[1].fd >= 0 ? 2 : 1, wait_ms);
  drained_at_us_ = -1;
  if (r > 0 && p.revents == 0) r = 0;  // only the size changed
  if (r > 0 && (p.revents & POLLIN)) {
    char buf[512];
    ssize_t n = read(fd_, buf, sizeof buf);
    if (n > 0) {
      decoder_.Feed(std::string_view(buf, size_t(n)), NowMs(), &events_);
      if (size_t(n) < sizeof buf) drained_at_us_ = NowUs();
    } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
      gone_ = true;
    }
  } else if (r > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL))) {
    gone_ = true;
  } else if (r == 0 && fds[1].revents == 0) {
    drained_at_us_ = NowUs();
  }
  decoder_.Advance(NowMs(), &events_);
  return !gone_;
}

bool TerminalKeys::DrainedJustNow() const {
  return drained_at_us_ >= 0 && NowUs() - drained_at_us_ < kDrainedForUs;
}

bool TerminalKeys::Poll(int timeout_ms) {
  if (gone_) return false;
  int wait = timeout_ms;
  if (wait <= 0) wait = KbdEmptyPolls() >= kIdlePolls ? kIdleNapMs : 0;
  bool alive = true;
  if (wait == 0 && DrainedJustNow()) {
    decoder_.Advance(NowMs(), &events_);  // what falls due meanwhile still does
  } else {
    alive = ReadOnce(wait);
  }
  Apply();
  return alive;
}

TerminalKeys::Answers TerminalKeys::QueryKitty(int out_fd, int timeout_ms) {
  if (!SendQueries(out_fd)) return Answers{};
  return AwaitAnswers(NowMs() + timeout_ms);
}

bool TerminalKeys::SendQueries(int out_fd) {
  // The keyboard protocol, the left/right margin mode (DECRQM 69), then the
  // device attributes, which every terminal answers, last.
  static constexpr char kQuery[] = "\x1b[?u\x1b[?69$p\x1b[c";
  return WriteAll(out_fd, kQuery, sizeof kQuery - 1);
}

TerminalKeys::Answers TerminalKeys::AwaitAnswers(int64_t deadline) {
  Answers got;
  for (;;) {
    int64_t left = deadline - NowMs();
    if (left <= 0 || !ReadOnce(int(left))) break;
    for (const InputEvent& e : events_) {
      if (e.kind == InputEvent::kKittyFlags) got.kitty = true;
      if (e.kind == InputEvent::kDeviceAttributes) got.answered = true;
      // Known to the terminal, set or reset (not permanently reset).
      if (e.kind == InputEvent::kModeReport && e.code == kMarginMode) margins_ = e.flags >= 1 && e.flags <= 3;
    }
    Apply();
    if (got.answered) break;
  }
  awaiting_ = !got.answered;
  return got;
}

bool TerminalKeys::TakeLateKitty() {
  const bool kitty = late_kitty_;
  late_kitty_ = false;
  return kitty;
}

}  // namespace platform
