// Keys from the user's terminal: the bytes read from its descriptor, decoded
// (input_decoder.h) and handed to the keyboard BIOS.
#pragma once
#include <vector>

#include "platform/kbdbios/kbdbios.h"
#include "platform/terminal/input_decoder.h"

namespace platform {

class TerminalKeys : public KbdSource {
 public:
  explicit TerminalKeys(int in_fd) : fd_(in_fd) {}
  // Reads what arrives within the time. A program that keeps finding the
  // buffer empty without waiting is idle: such polls sleep a few
  // milliseconds (input wakes them at once) instead of spinning.
  bool Poll(int timeout_ms) override;
  // Whether the terminal answers the kitty keyboard query (written to
  // out_fd), waiting up to timeout_ms for its answer to the device
  // attributes query sent behind it. The terminal is asked in the same
  // exchange whether it has left and right margins (Margins()).
  bool QueryKitty(int out_fd, int timeout_ms);
  bool Margins() const { return margins_; }
  void SetKitty(bool on) { decoder_.SetKitty(on); }
  bool Kitty() const { return decoder_.Kitty(); }

 private:
  // One wait of up to wait_ms for bytes; false once the terminal is gone.
  bool ReadOnce(int wait_ms);
  void Apply();

  int fd_;
  bool gone_ = false;
  bool margins_ = false;
  InputDecoder decoder_;
  std::vector<InputEvent> events_;
};

}  // namespace platform
