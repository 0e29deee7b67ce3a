/*
 * Joins the terminal's descriptor to the emulated screen. Read takes one chunk and feeds it to the
 * screen; the questions met on the way collect their answers in replies_, which are written back
 * once the whole chunk is taken in. Answers therefore flow only while somebody is reading.
 */
#include "pty_master.h"

#include <errno.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>

namespace zolbench {
namespace {

bool WriteAll(int fd, const std::string& s) {
  for (size_t done = 0; done < s.size();) {
    ssize_t n = write(fd, s.data() + done, s.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

}  // namespace

Master::Master(int fd, int rows, int cols, Answering answering) : fd_(fd), screen_(rows, cols), answers_(answering) {
  // The callback holds this object's address, so a Master has to stay where it was built.
  screen_.on_query = [this](const Control& c) { replies_ += answers_.Reply(c, screen_); };
}

bool Master::Read(int wait_ms, bool* got) {
  *got = false;
  struct pollfd p = {fd_, POLLIN, 0};
  int ready = poll(&p, 1, wait_ms < 0 ? 0 : wait_ms);
  if (ready < 0) return errno == EINTR;
  if (ready == 0) return true;
  char buf[65536];
  ssize_t n = read(fd_, buf, sizeof buf);
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return true;
  if (n <= 0) return false;  // EIO: every holder of the terminal is gone
  last_read_ = std::chrono::steady_clock::now();
  *got = true;
  bytes_ += size_t(n);
  if (on_output) on_output(std::string_view(buf, size_t(n)));
  screen_.Feed(std::string_view(buf, size_t(n)));
  if (!replies_.empty()) {
    WriteAll(fd_, replies_);
    replies_.clear();
  }
  return true;
}

void Master::ReadFor(int ms, const std::string& text) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < until) {
    if (!text.empty() && screen_.Text().find(text) != std::string::npos) return;
    bool got = false;
    // Short waits bring the loop back to the deadline at least about every 10 ms.
    if (!Read(10, &got)) return;
  }
}

bool Master::Send(const std::string& keys) {
  // Only a lone, plain arrow is rewritten; several keys in one string, or an arrow with modifiers,
  // go out as given.
  const bool arrow = keys.size() == 3 && keys[0] == '\x1b' && keys[1] == '[' && keys[2] >= 'A' && keys[2] <= 'D';
  if (arrow && screen_.app_cursor_keys()) return WriteAll(fd_, std::string("\x1bO") + keys[2]);
  return WriteAll(fd_, keys);
}

}  // namespace zolbench
