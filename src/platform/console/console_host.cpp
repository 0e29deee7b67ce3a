#include "platform/console/console_host.h"

#include <errno.h>
#include <unistd.h>

#include <cstdio>

namespace platform {

void HostOutput::Begin() { tty_ = isatty(STDOUT_FILENO) == 1; }

void HostOutput::Text(uint8_t b) { sjis_.push_back(char(b)); }

void HostOutput::Text(uint8_t lead, uint8_t trail) {
  sjis_.push_back(char(lead));
  sjis_.push_back(char(trail));
}

void HostOutput::Control(std::string_view seq) {
  if (!tty_) return;
  ConvertText();
  out_.append(seq);
}

void HostOutput::ConvertText() {
  if (sjis_.empty()) return;
  out_ += SjisToLocale(sjis_);
  sjis_.clear();
}

void HostOutput::Flush() {
  ConvertText();
  if (out_.empty()) return;
  std::fflush(stdout);  // whatever went through stdio comes first
  size_t done = 0;
  while (done < out_.size()) {
    ssize_t n = write(STDOUT_FILENO, out_.data() + done, out_.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // standard output is gone: the text is lost, as on a closed console
    done += size_t(n);
  }
  out_.clear();
}

}  // namespace platform
